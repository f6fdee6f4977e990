/*
 * Paints one triangle over a fixed square, its shape chosen by the alignment. triangle() is static
 * and works for any side, and paintEvent() calls it with the widget's width.
 */
#include "widgets/Slant.h"

#include <QPainter>

Slant::Slant(const QColor& color, int size, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_color(color), m_alignment(alignment) {
    setFixedSize(size, size);
    // Clicks on the mark reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Each triangle covers half the square: top left with side 10 gives (0, 0), (10, 0), (0, 10), an
// area of 50 out of 100. The centred ones have their tip at the middle of the aligned edge and
// their base on the opposite one.
QPolygonF Slant::triangle(Qt::Alignment alignment, qreal s) {
    const Qt::Alignment vertical = alignment & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (vertical == Qt::AlignTop) {
        if (horizontal == Qt::AlignLeft)
            return QPolygonF({{0, 0}, {s, 0}, {0, s}});
        if (horizontal == Qt::AlignHCenter)
            return QPolygonF({{s / 2, 0}, {s, s}, {0, s}});
        if (horizontal == Qt::AlignRight)
            return QPolygonF({{s, 0}, {0, 0}, {s, s}});
    } else if (vertical == Qt::AlignBottom) {
        if (horizontal == Qt::AlignLeft)
            return QPolygonF({{0, s}, {0, 0}, {s, s}});
        if (horizontal == Qt::AlignHCenter)
            return QPolygonF({{s / 2, s}, {0, 0}, {s, 0}});
        if (horizontal == Qt::AlignRight)
            return QPolygonF({{s, s}, {0, s}, {s, 0}});
    }
    // An empty polygon tells paintEvent() to draw nothing.
    return {};
}

void Slant::paintEvent(QPaintEvent*) {
    const QPolygonF shape = triangle(m_alignment, width());
    if (shape.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawPolygon(shape);
}
