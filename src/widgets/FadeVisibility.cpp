/*
 * Fades a widget in and out with one opacity effect and one animation, which both directions
 * share.
 */
#include "widgets/FadeVisibility.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

FadeVisibility::FadeVisibility(QWidget* target, int durationMs, bool shown)
    : QObject(target), m_target(target), m_opacity(new QGraphicsOpacityEffect(target)),
      m_fade(new QPropertyAnimation(m_opacity, "opacity", this)), m_shown(shown) {
    m_opacity->setOpacity(shown ? 1 : 0);
    target->setGraphicsEffect(m_opacity);
    target->setVisible(shown);
    m_fade->setDuration(durationMs);
    connect(m_fade, &QPropertyAnimation::finished, this, [this] {
        // A fade in finishes here too, and then the widget must stay visible.
        if (!m_shown)
            m_target->hide();
    });
}

void FadeVisibility::setShown(bool shown) {
    m_shown = shown;
    m_target->setEnabled(shown);
    if (shown)
        m_target->show();
    m_fade->stop();
    // Starting from the current opacity lets a fade turn back without a jump: reversed at 0.4, it
    // runs from 0.4 up to 1.
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}
