#include "screens/rilevazioni/RilevazioniIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void drawDirectionsRun(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(13.5, 4), 2, 2);
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Body, the leading leg and the trailing leg, then the arms.
    p.drawPolyline(QPolygonF({{13, 8}, {10.5, 15}, {14, 18}, {13, 22}}));
    p.drawPolyline(QPolygonF({{10.5, 15}, {8.5, 19}, {4.5, 20}}));
    p.drawPolyline(QPolygonF({{7, 12}, {8.5, 8.5}, {13, 8}, {16, 11.5}, {19, 12}}));
}

void drawSend(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath plane;
    plane.moveTo(2.01, 21);
    plane.lineTo(23, 12);
    plane.lineTo(2.01, 3);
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
        case Icon::DirectionsRun:
            drawDirectionsRun(p, color);
            return;
        case Icon::Send:
            drawSend(p, color);
            return;
        }
    });
}
