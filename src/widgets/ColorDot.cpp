/*
 * Fills its fixed square with a circle in the current colour; setColor() asks for a repaint just
 * when the colour differs.
 */
#include "widgets/ColorDot.h"

#include <QPainter>

ColorDot::ColorDot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
    setFixedSize(diameter, diameter);
}

void ColorDot::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(rect());
}
