#include "widgets/CircularProgressIndicator.h"

#include "shell/AppColors.h"

#include <QPainter>
#include <QTimerEvent>
#include <cmath>

namespace {
constexpr int frameMs = 16;
constexpr qreal strokeWidth = 4.0;
constexpr qreal turnMs = 1333.0;
} // namespace

CircularProgressIndicator::CircularProgressIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
}

void CircularProgressIndicator::paintEvent(QPaintEvent*) {
    const qreal elapsed = m_clock.isValid() ? qreal(m_clock.elapsed()) : 0.0;
    const qreal phase = std::fmod(elapsed, turnMs) / turnMs;
    // The arc grows and shrinks while the whole circle turns, as the platform spinners do.
    const qreal sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(2 * M_PI * phase));
    const qreal start = -360.0 * std::fmod(elapsed / (turnMs * 0.75), 1.0);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::accent, strokeWidth, Qt::SolidLine, Qt::FlatCap));
    const qreal inset = strokeWidth / 2;
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), int(start * 16), int(-sweep * 16));
}

void CircularProgressIndicator::showEvent(QShowEvent*) {
    m_clock.start();
    m_timer.start(frameMs, this);
}

void CircularProgressIndicator::hideEvent(QHideEvent*) {
    m_timer.stop();
}

void CircularProgressIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        update();
}
