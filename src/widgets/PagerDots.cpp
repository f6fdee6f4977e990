/*
 * Gives each dot a cell as wide as the dot plus the gap; size, painting and clicks all use this
 * step. A click only emits the signal, and the highlighted dot moves when setCurrent is called.
 */
#include "widgets/PagerDots.h"

#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QMouseEvent>
#include <QPainter>

PagerDots::PagerDots(int count, int dotSize, QWidget* parent)
    : QWidget(parent), m_count(count), m_dotSize(dotSize) {
    setObjectName(QStringLiteral("pagerDots"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PagerDots::setCurrent(int index) {
    m_current = index;
    update();
}

QColor PagerDots::dotColor(int index) const {
    return index == m_current ? AppColors::accent : MaterialColors::grey500;
}

QSize PagerDots::sizeHint() const {
    // Three dots of 10 need 3 * (10 + 8) = 54 by 18; without dots the width is still 1.
    return {std::max(m_count * (m_dotSize + gap), 1), m_dotSize + gap};
}

void PagerDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_count; ++i) {
        p.setBrush(dotColor(i));
        // Half a gap in front centres the dot in its cell: with dots of 10 the second starts at 4
        // + 18 = 22.
        p.drawEllipse(QRectF(gap / 2.0 + i * (m_dotSize + gap), gap / 2.0, m_dotSize, m_dotSize));
    }
}

void PagerDots::mouseReleaseEvent(QMouseEvent* event) {
    // With dots of 10, x = 40 gives 40 / 18 = 2, the third dot; the gap around a dot belongs to
    // it.
    const int index = int(event->position().x()) / (m_dotSize + gap);
    if (index >= 0 && index < m_count)
        Q_EMIT pageRequested(index);
}
