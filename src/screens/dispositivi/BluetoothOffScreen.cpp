/*
 * Centres a large icon and a wrapped message by putting equal stretches above and below them. The
 * page holds no state and follows no signal, so whoever shows it has to replace it when the
 * adapter's state changes.
 */
#include "screens/dispositivi/BluetoothOffScreen.h"

#include "widgets/AppIcons.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QVBoxLayout>

BluetoothOffScreen::BluetoothOffScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bluetoothOff"));
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("bluetoothDisabledIcon"));
    icon->setPixmap(AppIcons::pixmap(AppIcons::Icon::BluetoothDisabled, iconSize, MaterialColors::grey500));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("bluetoothOffText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch();
}
