/*
 * Draws a centred padlock whose position and colour are computed from two animations of equal
 * length. Each animation only runs from 0 to 1 and asks for a repaint at each change; paintEvent
 * then reads the current offset and colour from them. The shake and the colour change are
 * independent, and their coroutines finish when the matching animation does.
 */
#include "widgets/LockIcon.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QCoro/QCoroSignal>
#include <QPainter>
#include <QVariantAnimation>
#include <array>

namespace {
// Left, right, left, right, left and back to rest, in equal steps.
constexpr std::array<qreal, 7> shakeSteps{0, -0.075, 0.06, -0.045, 0.03, -0.015, 0};

// Blends each channel in a straight line, from `from` at t = 0 to `to` at t = 1. The result is
// opaque, as alpha is not carried over.
QColor mix(const QColor& from, const QColor& to, qreal t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

qreal progress(const QVariantAnimation* animation) {
    return animation->currentValue().toReal();
}
} // namespace

LockIcon::LockIcon(int size, QWidget* parent)
    : QWidget(parent), m_size(size), m_shake(makeAnimation()), m_colour(makeAnimation()) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QVariantAnimation* LockIcon::makeAnimation() {
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(duration.count()));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::Linear);
    connect(animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    return animation;
}

// Finds the pair of steps around the elapsed time and interpolates between them. At 75 of 300 ms
// the position is 1.5, halfway from -0.075 to 0.06, which gives -0.0075. Times outside the run are
// clamped to its ends.
qreal LockIcon::shakeOffsetAt(std::chrono::milliseconds elapsed) {
    const qreal steps = shakeSteps.size() - 1;
    const qreal position = qBound(0.0, qreal(elapsed.count()) / qreal(duration.count()), 1.0) * steps;
    // At the very end the position is 6; holding the step at 5 keeps step + 1 inside the array,
    // and `within` becomes 1.
    const auto step = std::min(std::size_t(position), shakeSteps.size() - 2);
    const qreal within = position - qreal(step);
    return shakeSteps[step] + (shakeSteps[step + 1] - shakeSteps[step]) * within;
}

QCoro::Task<> LockIcon::animateFail() {
    // Starting a running animation does nothing, so it must be stopped first to begin again.
    m_shake->stop();
    m_shake->start();
    co_await qCoro(m_shake, &QAbstractAnimation::finished);
}

QCoro::Task<> LockIcon::animateValid() {
    m_colour->stop();
    m_colour->start();
    co_await qCoro(m_colour, &QAbstractAnimation::finished);
}

qreal LockIcon::shakeOffset() const {
    // The table begins and ends with 0, so the icon rests in the middle before and after a shake.
    return shakeOffsetAt(std::chrono::milliseconds(m_shake->currentTime()));
}

QColor LockIcon::color() const {
    return mix(Qt::white, AppColors::accent, progress(m_colour));
}

QRect LockIcon::iconRect() const {
    // A 40 pixel icon in a width of 200 rests at x 80; 50 ms into the shake the offset is -0.075 *
    // 40 = -3, so x is 77.
    const int x = (width() - m_size) / 2 + qRound(shakeOffset() * m_size);
    return QRect(x, (height() - m_size) / 2, m_size, m_size);
}

QSize LockIcon::sizeHint() const {
    return QSize(m_size, m_size);
}

void LockIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(iconRect(), AppIcons::pixmap(AppIcons::Icon::Lock, m_size, color()));
}
