/*
 * Turns mouse and keyboard input into the tapped and longPressed signals and paints the background
 * with a pressed shade over it. A left press starts the long-press timer; the release stops it and
 * taps only if the timer has not fired. The keyboard taps through activate, which emits the same
 * signal, so actions set with setTapAction run either way.
 */
#include "widgets/InkWell.h"

#include "widgets/AppColors.h"
#include "widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

InkWell::InkWell(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    // A row or a cell given the keyboard by its list or dialog shows it as a control reached with Tab does.
    setProperty(FocusRing::anyFocusProperty, true);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(longPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        m_longPressed = true;
        Q_EMIT longPressed();
    });
}

void InkWell::setBackground(const QColor& color) {
    if (color == m_background)
        return;
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(colorFadeMs);
    // An invalid colour gives the fade nothing to start from, so it starts from transparent.
    fade->setStartValue(m_background.isValid() ? m_background : QColor(Qt::transparent));
    fade->setEndValue(color);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_background = value.value<QColor>();
        update();
    });
    m_background = color;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void InkWell::setTapAction(std::function<void()> action) {
    // An empty action leaves the focus policy alone, so a surface that does nothing is no stop for
    // Tab.
    if (!action)
        return;
    // Each call adds a connection: a second action runs after the first and does not replace it.
    connect(this, &InkWell::tapped, this, std::move(action));
    setFocusPolicy(Qt::TabFocus);
}

QColor InkWell::focusTint() {
    QColor tint = AppColors::accent;
    tint.setAlpha(56);
    return tint;
}

void InkWell::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (m_background.alpha() > 0)
        p.fillRect(rect(), m_background);
    if (m_pressed)
        p.fillRect(rect(), QColor(0, 0, 0, 24));
}

void InkWell::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_longPressed = false;
    m_longPress.start();
    update();
}

void InkWell::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    // Stopping the timer keeps a short press from turning into a long one after the finger or
    // button is up.
    m_longPress.stop();
    update();
    // A release outside the surface is no tap, which is also how the far release of
    // HorizontalSwipe::letGo cancels a press.
    if (!m_longPressed && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void InkWell::keyPressEvent(QKeyEvent* event) {
    // Keys a control inside the surface passed on are not the surface's own.
    if (!hasFocus()) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activate();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // True moves the focus forward as Tab does, false backward.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
