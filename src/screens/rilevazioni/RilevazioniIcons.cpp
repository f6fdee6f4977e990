/*
 * Paints the stock count icons as filled outlines in grid units, leaving the scaling to the
 * requested size to AppIcons::drawOnGrid.
 */
#include "screens/rilevazioni/RilevazioniIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void drawSend(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath plane;
    plane.moveTo(2.01, 21);
    plane.lineTo(23, 12);
    plane.lineTo(2.01, 3);
    // The last three points cut a notch into the left edge, its tip at (17, 12), which makes the
    // triangle a paper plane.
    plane.lineTo(2, 10);
    plane.lineTo(17, 12);
    plane.lineTo(2, 14);
    plane.closeSubpath();
    p.drawPath(plane);
}
} // namespace

QPixmap RilevazioniIcons::pixmap(Icon icon, int size, const QColor& color) {
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& p) {
        switch (icon) {
        case Icon::Send:
            drawSend(p, color);
            return;
        }
    });
}
