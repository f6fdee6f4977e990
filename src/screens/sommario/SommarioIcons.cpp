/*
 * Paints small icons as vector shapes in a given colour. pixmap hands AppIcons::drawOnGrid a
 * callback that picks the shape, with coordinates on a 24-unit grid.
 */
#include "screens/sommario/SommarioIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// A hand with the thumb up on the 24-unit grid; the thumb-down is the same turned over.
void drawThumbUp(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(1, 9, 4, 12));
    QPainterPath hand;
    // The hand starts at x 7 while the cuff ends at 5, which leaves a gap of two units between
    // them.
    hand.moveTo(7, 21);
    hand.lineTo(18, 21);
    hand.cubicTo(19, 21, 19.8, 20.4, 20.1, 19.6);
    hand.lineTo(22.8, 12.5);
    hand.cubicTo(23, 11.2, 22.2, 10, 21, 10);
    hand.lineTo(14.7, 10);
    hand.lineTo(15.6, 5.4);
    hand.cubicTo(15.7, 4.6, 15.4, 4, 14.6, 3.3);
    hand.lineTo(13.6, 2.3);
    hand.lineTo(7.6, 8.4);
    hand.cubicTo(7.2, 8.8, 7, 9.3, 7, 9.8);
    hand.closeSubpath();
    p.drawPath(hand);
}

void drawDateRange(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath page;
    page.addRoundedRect(QRectF(3, 4, 18, 17), 2, 2);
    page.addRect(QRectF(5, 9, 14, 10));
    // The inner rectangle lies inside the outer one, so odd-even filling leaves it empty: a frame
    // with a solid band from y 4 to 9, and room for the three squares below.
    page.setFillRule(Qt::OddEvenFill);
    p.drawPath(page);
    p.drawRect(QRectF(7, 2, 2, 4));
    p.drawRect(QRectF(15, 2, 2, 4));
    for (int x : {7, 11, 15})
        p.drawRect(QRectF(x, 11, 2, 2));
}
} // namespace

QPixmap SommarioIcons::pixmap(Icon icon, int size, const QColor& color) {
    return AppIcons::drawOnGrid(size, [icon, color](QPainter& p) {
        switch (icon) {
        case Icon::ThumbUp:
            drawThumbUp(p, color);
            break;
        case Icon::ThumbDown:
            // Together with the half turn this maps (x, y) to (24 - x, 24 - y), which stays on the
            // grid: the cuff at x 1 to 5 lands at 19 to 23.
            p.translate(24, 24);
            p.rotate(180);
            drawThumbUp(p, color);
            break;
        case Icon::DateRange:
            drawDateRange(p, color);
            break;
        }
    });
}
