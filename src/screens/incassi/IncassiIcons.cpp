/*
 * Draws the small icons of these screens with QPainter instead of loading image files. The pixmap
 * function hands a drawing routine to AppIcons::drawOnGrid, and the routine picks one of the draw
 * functions by icon. Each of them sets its own pen and brush, so none depends on what was painted
 * before.
 */
#include "screens/incassi/IncassiIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
void drawEdit(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The pencil's body; the polygon after it is the detached end piece. Their facing edges are
    // parallel and 1.4 units apart on each axis, which leaves a gap of about 2 units.
    p.drawPolygon(QPolygonF({{3, 21}, {3, 17.25}, {14, 6.25}, {17.75, 10}, {6.75, 21}}));
    p.drawPolygon(QPolygonF({{15.4, 4.85}, {17.2, 3.05}, {20.95, 6.8}, {19.15, 8.6}}));
}

void drawCheckBox(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 4, 16, 16), 2, 2);
    p.drawPolyline(QPolygonF({{7.5, 12}, {10.5, 15}, {16.5, 9}}));
}

// A road that forks in two, for a delivery address of its own.
void drawFork(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath road;
    road.moveTo(12, 22);
    road.lineTo(12, 13);
    road.quadTo(12, 9, 7, 6);
    // Starts a second branch from the top of the stem, so both curves share the point (12, 13).
    road.moveTo(12, 13);
    road.quadTo(12, 9, 17, 6);
    p.drawPath(road);
    // The arrowheads are filled without a pen, as a 2.2-unit outline would make them larger than
    // their corners say.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{4, 3}, {9.5, 3.5}, {5, 8.5}}));
    p.drawPolygon(QPolygonF({{20, 3}, {14.5, 3.5}, {19, 8.5}}));
}
} // namespace

QPixmap IncassiIcons::pixmap(Icon icon, int size, const QColor& color) {
    // The colour is captured by reference, so the routine may only run during this call. A new
    // Icon value needs its own case, or its pixmap gets no drawing.
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& p) {
        switch (icon) {
        case Icon::Edit:
            return drawEdit(p, color);
        case Icon::CheckBox:
            return drawCheckBox(p, color);
        case Icon::Fork:
            return drawFork(p, color);
        }
    });
}
