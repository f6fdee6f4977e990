/*
 * Builds a fixed-height row with two labels and, for selection, makes a tap pop the overlay route
 * with the device as its result.
 */
#include "screens/dispositivi/BluetoothBLETile.h"

#include "shell/OverlayRoute.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QVBoxLayout>
#include <any>

BluetoothBLETile::BluetoothBLETile(BtDeviceBLE device, bool isForSelect, QWidget* parent) : InkWell(parent) {
    setObjectName(QStringLiteral("bleDeviceRow"));
    setFixedHeight(rowHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto* title = new QLabel(device.toString(), this);
    title->setObjectName(QStringLiteral("rowTitle"));
    QFont font = title->font();
    font.setPixelSize(16);
    title->setFont(font);
    column->addWidget(title);
    auto* subtitle = new QLabel(device.id, this);
    subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey600.name()));
    column->addWidget(subtitle);
    // The lambda keeps its own copy of the device, as the constructor's parameter is gone by the
    // time of a tap. The std::any holds a BtDeviceBLE, so the receiver has to cast to exactly that
    // type.
    if (isForSelect)
        connect(this, &InkWell::tapped, this, [this, device] { OverlayRoute::pop(this, std::any(device)); });
}
