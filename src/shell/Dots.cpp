/*
 * Paints a row of dots from a padded string, so a dot's colour depends on one character and short
 * input needs no case of its own.
 */
#include "shell/Dots.h"

#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QPainter>

namespace {
constexpr int dotCell = Dots::diameter + 2 * Dots::margin;
}

Dots::Dots(QWidget* parent) : QWidget(parent), m_pin(QString(count, QLatin1Char(' '))) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Dots::setPin(const QString& typed) {
    // Padding keeps at least four characters in m_pin, which dotColor() relies on when it indexes.
    m_pin = typed.leftJustified(count, QLatin1Char(' '));
    update();
}

QColor Dots::dotColor(int n) const {
    return m_pin.at(n - 1) != QLatin1Char(' ') ? AppColors::accent : MaterialColors::grey500;
}

QRect Dots::dotRect(int n) const {
    // At width 200 the four cells of 30 take 120, so dot 1 starts at 40 + 10 = 50 and dot 2 at 80.
    const int left = (width() - count * dotCell) / 2 + (n - 1) * dotCell + margin;
    return QRect(left, (height() - diameter) / 2, diameter, diameter);
}

QSize Dots::sizeHint() const {
    return QSize(count * dotCell, dotCell);
}

void Dots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int n = 1; n <= count; ++n) {
        p.setBrush(dotColor(n));
        p.drawEllipse(dotRect(n));
    }
}
