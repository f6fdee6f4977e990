#include "screens/dispositivi/BTDevicesFragment.h"

#include "shell/OverlayRoute.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QVBoxLayout>
#include <any>

std::unique_ptr<ListModelBloc<BtDevice>> BTDevicesFragment::createModelsBloc() {
    return BtDevice::createProvider(view().additiveFilters.value_or(QVariantMap()));
}

QWidget* BTDevicesFragment::buildItem(const BtDevice& item) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("btDeviceRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto* title = new QLabel(item.toString());
    title->setObjectName(QStringLiteral("rowTitle"));
    QFont font = title->font();
    font.setPixelSize(16);
    title->setFont(font);
    column->addWidget(title);
    auto* subtitle = new QLabel(QStringLiteral("MAC: ") + item.address);
    subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey600.name()));
    column->addWidget(subtitle);
    connect(row, &InkWell::tapped, this, [this, item] {
        if (isForSelect())
            OverlayRoute::pop(this, std::any(item));
    });
    return row;
}
