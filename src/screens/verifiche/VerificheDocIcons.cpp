/*
 * Draws the icons of the verification screens as vector shapes, without image files. The pixmap
 * function picks one drawing function by icon and lets AppIcons run it on a painter scaled to the
 * requested size. Each drawing function sets the pen or brush it needs, so none relies on what
 * another left on the painter.
 */
#include "screens/verifiche/VerificheDocIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
QPen verificaIconPen(const QColor& color, qreal width = 2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawDirectionsRun(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(14.5, 4), 2, 2);
    p.setPen(verificaIconPen(color, 2.4));
    // One stroke makes the rear arm, shoulders, trunk and front leg; the next two start from its
    // points (12, 14) and (14, 8.5), so moving either point means changing both strokes.
    p.drawPolyline(QPolygonF({{7, 11}, {10, 8}, {14, 8.5}, {12, 14}, {15, 17}, {14.5, 22}}));
    p.drawPolyline(QPolygonF({{12, 14}, {9, 18}, {4, 18}}));
    p.drawPolyline(QPolygonF({{14, 8.5}, {16, 12}, {19.5, 12}}));
}

void drawNotes(QPainter& p, const QColor& color) {
    p.setPen(verificaIconPen(color));
    p.drawLine(QPointF(3, 6), QPointF(21, 6));
    p.drawLine(QPointF(3, 10), QPointF(21, 10));
    p.drawLine(QPointF(3, 14), QPointF(21, 14));
    p.drawLine(QPointF(3, 18), QPointF(14, 18));
}

void drawVerificaSend(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{2, 21}, {23, 12}, {2, 3}, {2, 10}, {17, 12}, {2, 14}}));
}

void drawVerificaDelete(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(5, 4, 14, 2));
    p.drawRect(QRectF(9, 2.5, 6, 2));
    p.drawRoundedRect(QRectF(6, 7, 12, 14), 1.5, 1.5);
}

void drawPlace(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath pin;
    pin.moveTo(12, 22);
    pin.cubicTo(7, 15, 5, 12, 5, 9);
    // The arc's box is a circle of radius 7 around (12, 9). It starts at 180 degrees, the point
    // (5, 9) where the first curve ended, and sweeps clockwise over the top to (19, 9), where the
    // last curve begins.
    pin.arcTo(QRectF(5, 2, 14, 14), 180, -180);
    pin.cubicTo(19, 12, 17, 15, 12, 22);
    p.drawPath(pin);
    // Clear mode erases instead of painting, which leaves a transparent hole in the pin. It has to
    // follow the fill, and anything drawn later with this painter would erase too unless the mode
    // is set back.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 9), 2.5, 2.5);
}

// Two ticks over each other: take every verification.
void drawDoneAll(QPainter& p, const QColor& color) {
    p.setPen(verificaIconPen(color));
    p.drawPolyline(QPolygonF({{1, 13}, {6, 18}, {17, 7}}));
    p.drawPolyline(QPolygonF({{11, 17}, {12, 18}, {23, 7}}));
}
} // namespace

QPixmap VerificheDocIcons::pixmap(Icon icon, int size, const QColor& color) {
    // The color is captured by reference, so the drawing has to run before this call returns.
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& p) {
        switch (icon) {
        case Icon::DirectionsRun:
            drawDirectionsRun(p, color);
            break;
        case Icon::Notes:
            drawNotes(p, color);
            break;
        case Icon::Send:
            drawVerificaSend(p, color);
            break;
        case Icon::Delete:
            drawVerificaDelete(p, color);
            break;
        case Icon::Place:
            drawPlace(p, color);
            break;
        case Icon::DoneAll:
            drawDoneAll(p, color);
            break;
        }
    });
}
