/*
 * Scales the logo to the screen's pixel density: at ratio 2 it has 160 pixel rows, still shown 80
 * high.
 */
#include "shell/HeaderLogo.h"

#include <QGuiApplication>
#include <QPixmap>

HeaderLogo::HeaderLogo(QWidget* parent) : QLabel(parent) {
    const qreal ratio = qGuiApp->devicePixelRatio();
    QPixmap logo = QPixmap(asset).scaledToHeight(qRound(logoHeight * ratio), Qt::SmoothTransformation);
    logo.setDevicePixelRatio(ratio);
    setPixmap(logo);
    setAlignment(Qt::AlignCenter);
    setFixedHeight(logoHeight);
}
