/*
 * Paints a fixed-size round badge by hand: first a soft shadow, then a white disc, then the mark
 * on top. The order matters, as each layer covers part of the one before. The widget lets the
 * mouse through to whatever lies beneath it.
 */
#include "widgets/ImageMarchio.h"

#include "widgets/MaterialColors.h"

#include <QPainter>

namespace {
const QColor brandOrange = QColor::fromRgba(0xFFF2943E);
constexpr int shadowSteps = 4;
} // namespace

ImageMarchio::ImageMarchio(bool grey, int size, QWidget* parent) : QWidget(parent), m_grey(grey) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageMarchio::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle =
        QRectF(rect()).adjusted(shadowSteps, shadowSteps - 1, -shadowSteps, -shadowSteps - 1);
    painter.setPen(Qt::NoPen);
    // Nearly transparent ellipses are stacked from the widest to the narrowest, so the shadow
    // darkens towards the disc; the shift of 2 moves it down.
    for (int step = shadowSteps; step > 0; --step) {
        painter.setBrush(QColor(0, 0, 0, 12));
        painter.drawEllipse(circle.adjusted(-step, -step + 2, step, step + 2));
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);

    // The mark: a dot with a quarter ring over its upper right, as in the logo.
    const QColor colour = m_grey ? MaterialColors::grey500 : brandOrange;
    // The mark is measured in tenths of the disc, so it scales with the widget: at size 64 the
    // disc is 56 wide and a unit is 5.6.
    const qreal unit = circle.width() / 10;
    const QPointF dot(circle.left() + 3.6 * unit, circle.top() + 6.4 * unit);
    painter.setBrush(colour);
    painter.drawEllipse(dot, 0.9 * unit, 0.9 * unit);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, 1.1 * unit, Qt::SolidLine, Qt::FlatCap));
    const qreal ring = 3.4 * unit;
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper right quarter.
    painter.drawArc(QRectF(dot.x() - ring, dot.y() - ring, 2 * ring, 2 * ring), 0, 90 * 16);
}
