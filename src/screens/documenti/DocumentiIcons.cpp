/*
 * Draws the document screens' icons as vector shapes in grid units, leaving the scaling to the
 * asked pixel size to AppIcons::drawOnGrid().
 */
#include "screens/documenti/DocumentiIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void drawPerson(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 8), 4, 4);
    // The head ends at y 12 and the shoulders begin at 14, which leaves a gap of 2 units between
    // them.
    QPainterPath body;
    body.moveTo(4, 20);
    body.lineTo(4, 18);
    body.cubicTo(4, 15.3, 9.3, 14, 12, 14);
    body.cubicTo(14.7, 14, 20, 15.3, 20, 18);
    body.lineTo(20, 20);
    body.closeSubpath();
    p.drawPath(body);
}
} // namespace

QPixmap DocumentiIcons::pixmap(Icon icon, int size, const QColor& color) {
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& p) {
        switch (icon) {
        case Icon::Person:
            drawPerson(p, color);
            return;
        }
    });
}
