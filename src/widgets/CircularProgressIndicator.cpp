/*
 * Draws an arc whose position and length are both worked out from the time since construction, so
 * no animation state is kept between frames. A timer asks for repaints while the widget is shown
 * and stops when it is hidden. The clock runs on meanwhile, so a late or skipped frame does not
 * slow the motion.
 */
#include "widgets/CircularProgressIndicator.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace {
constexpr int frameIntervalMs = 16;
constexpr double turnMs = 1333;   // one turn of the arc
constexpr double breathMs = 1333; // one grow-and-shrink of its length
constexpr double minSweep = 20;
constexpr double maxSweep = 270;
} // namespace

CircularProgressIndicator::CircularProgressIndicator(const QColor& color, QWidget* parent)
    : CircularProgressIndicator(color, diameter, strokeWidth, parent) {}

CircularProgressIndicator::CircularProgressIndicator(const QColor& color, int diameterPx, qreal strokePx,
                                                     QWidget* parent)
    : QWidget(parent), m_color(color), m_stroke(strokePx) {
    setFixedSize(diameterPx, diameterPx);
    setAttribute(Qt::WA_TranslucentBackground);
    m_frames.setInterval(frameIntervalMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void CircularProgressIndicator::showEvent(QShowEvent* event) {
    m_frames.start();
    QWidget::showEvent(event);
}

void CircularProgressIndicator::hideEvent(QHideEvent* event) {
    m_frames.stop();
    QWidget::hideEvent(event);
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    const double elapsed = static_cast<double>(m_clock.elapsed());
    // Goes smoothly from 0 to 1 and back: the arc is 20 degrees long at 0 ms, 270 at about 667 ms
    // and 20 again at 1333 ms.
    const double breath = (1 - std::cos(2 * std::numbers::pi * elapsed / breathMs)) / 2;
    const double sweep = minSweep + (maxSweep - minSweep) * breath;
    // Negative angles turn clockwise; a quarter of the period, about 333 ms, gives -90 degrees.
    const double start = -360.0 * std::fmod(elapsed, turnMs) / turnMs;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::FlatCap));
    // The pen is centred on the circle's line, so half its width is kept free on each side; a
    // stroke of 4 in a box of 36 leaves a circle of 32.
    const qreal inset = m_stroke / 2.0;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // QPainter angles are in sixteenths of a degree, counter-clockwise.
    painter.drawArc(circle, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
}
