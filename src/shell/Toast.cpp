/*
 * Paints a short text in a rounded box and drives its life through one opacity value. start shows
 * the widget and animates the opacity up from 0; a timer later animates it back down, and the end
 * of that second animation deletes the widget. The caller sets the geometry, using sizeForWidth,
 * which measures with the same flags and padding that paintEvent draws with, so the text fits its
 * box.
 */
#include "shell/Toast.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

namespace {
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;
}

Toast::Toast(const QString& text, const QColor& background, QWidget* window)
    : QWidget(window), m_text(text), m_background(background) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(Qt::LeftToRight);
    QFont textFont = font();
    textFont.setPointSize(fontPointSize);
    textFont.setWeight(QFont::Normal);
    setFont(textFont);
}

void Toast::setOpacity(qreal opacity) {
    m_opacity = opacity;
    update();
}

QRect Toast::textRect(int maxTextWidth) const {
    // The huge height leaves the width as the only limit that wraps the text; the lower bound of 1
    // keeps the rectangle valid in a very narrow window.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(1, maxTextWidth), 100000), textFlags, m_text);
}

QSize Toast::sizeForWidth(int maxWidth) const {
    const QRect text = textRect(maxWidth - 2 * padding);
    return {text.width() + 2 * padding, text.height() + 2 * padding};
}

void Toast::start(std::chrono::milliseconds duration) {
    show();
    raise();
    fade(1);
    // The time counts from here and so includes the fade-in: with 2300 ms the fade-out begins at
    // 2300 and the toast goes at about 2550.
    QTimer::singleShot(duration, this, &Toast::fadeOut);
}

void Toast::fade(qreal to) {
    auto* animation = new QPropertyAnimation(this, "opacity", this);
    animation->setDuration(static_cast<int>(fadeDuration.count()));
    animation->setStartValue(m_opacity);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    // Only the fade to 0 ends the toast; the fade-in must leave it alive.
    if (to == 0)
        connect(animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
}

void Toast::fadeOut() {
    fade(0);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(box, m_background);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(padding, padding, -padding, -padding), textFlags, m_text);
}
