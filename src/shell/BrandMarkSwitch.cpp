/*
 * Lays a grey mark over a coloured one and animates only the grey one's opacity, so 0 leaves the
 * coloured mark alone in view.
 */
#include "shell/BrandMarkSwitch.h"

#include "widgets/ImageMarchio.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

BrandMarkSwitch::BrandMarkSwitch(bool grey, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("brandMark"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(ImageMarchio::defaultSize, ImageMarchio::defaultSize);
    new ImageMarchio(false, ImageMarchio::defaultSize, this);
    auto* greyMark = new ImageMarchio(true, ImageMarchio::defaultSize, this);
    m_greyOpacity = new QGraphicsOpacityEffect(greyMark);
    m_greyOpacity->setOpacity(grey ? 1 : 0);
    greyMark->setGraphicsEffect(m_greyOpacity);
    m_fade = new QPropertyAnimation(m_greyOpacity, "opacity", this);
    m_fade->setDuration(fadeMs);
}

void BrandMarkSwitch::showGrey(bool grey) {
    m_fade->stop();
    // Starts from the opacity reached so far: reversed at 0.5, the fade goes on from 0.5 without a
    // jump.
    m_fade->setStartValue(m_greyOpacity->opacity());
    m_fade->setEndValue(grey ? 1.0 : 0.0);
    m_fade->start();
}

qreal BrandMarkSwitch::greyOpacity() const {
    return m_greyOpacity->opacity();
}

// Pure virtual in QAbstractButton, so a body is required; the two child marks do the painting.
void BrandMarkSwitch::paintEvent(QPaintEvent*) {}
