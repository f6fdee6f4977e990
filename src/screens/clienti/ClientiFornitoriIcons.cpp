/*
 * Draws icons as vector shapes instead of loading images. pixmap() gives AppIcons::drawOnGrid() a
 * callback, and drawIcon() picks the function for the icon. Their coordinates lie between 1 and
 * 22, whatever pixel size is asked for. A shape is either an outline made with stroke() or a
 * filled form without a pen. The functions leave their pen, brush and composition mode set, so
 * each needs a fresh painter.
 */
#include "screens/clienti/ClientiFornitoriIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Round caps reach half the pen width past each end, 1 unit at the default width, so shapes must
// keep that distance from the edge.
QPen stroke(const QColor& color, qreal width = 2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawVisibilityOff(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    QPainterPath eye;
    eye.moveTo(2, 12);
    // A quadratic curve goes only halfway to its control point: with ends at y 12 and control
    // points at 2 and 22, the eye spans y 7 to 17.
    eye.quadTo(12, 2, 22, 12);
    eye.quadTo(12, 22, 2, 12);
    p.drawPath(eye);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    p.drawLine(QPointF(4, 3), QPointF(20, 21));
}

void drawBadge(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(12, 9), 7, 7);
    p.drawPolygon(QPolygonF({{8, 14}, {6, 22}, {12, 19}, {18, 22}, {16, 14}}));
    // Clear mode erases to transparent, so the hole shows whatever lies behind the icon. It comes
    // last because later shapes would be erased too.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 9), 3.5, 3.5);
}

void drawPinDrop(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath pin;
    pin.moveTo(12, 18);
    pin.cubicTo(7, 12, 5, 9.5, 5, 7.5);
    // Starts at 180 degrees, the left end (5, 8), and the negative sweep runs clockwise over the
    // top to (19, 8). arcTo() first joins the curve's end at (5, 7.5) with a short line.
    pin.arcTo(QRectF(5, 1, 14, 14), 180, -180);
    pin.cubicTo(19, 9.5, 17, 12, 12, 18);
    p.drawPath(pin);
    p.drawRect(QRectF(5, 20, 14, 2));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 8), 2.5, 2.5);
}

void drawAccountBoxOutline(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.drawEllipse(QPointF(12, 9.5), 3, 3);
    // drawArc() counts in sixteenths of a degree, from three o'clock anticlockwise. This half turn
    // is the upper half of the ellipse: shoulders rising from y 18 to 14.
    p.drawArc(QRectF(6, 14, 12, 8), 0, 180 * 16);
}

void drawCallSplit(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.drawLine(QPointF(12, 21), QPointF(12, 12));
    p.drawLine(QPointF(12, 12), QPointF(5, 4));
    p.drawLine(QPointF(12, 12), QPointF(19, 4));
    // The middle point of each polyline is the end of a diagonal, which makes the arrowheads meet
    // their lines.
    p.drawPolyline(QPolygonF({{5, 9}, {5, 4}, {10, 4}}));
    p.drawPolyline(QPolygonF({{14, 4}, {19, 4}, {19, 9}}));
}

void drawEuro(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    // From 50 degrees the arc sweeps 260 to end at 310, leaving a gap of 100 degrees open to the
    // right.
    p.drawArc(QRectF(6, 4, 14, 16), 50 * 16, 260 * 16);
    p.drawLine(QPointF(4, 10), QPointF(14, 10));
    p.drawLine(QPointF(4, 14), QPointF(14, 14));
}

void drawCashMultiple(QPainter& p, const QColor& color) {
    // The left edges lie 2 units apart, at x 6, 4 and 2, so a 1.6 pen leaves a gap of 0.4 where
    // the default width would merge them.
    p.setPen(stroke(color, 1.6));
    p.drawRect(QRectF(6, 5, 15, 10));
    p.drawEllipse(QPointF(13.5, 10), 2, 2);
    p.drawPolyline(QPolygonF({{4, 8}, {4, 17}, {18, 17}}));
    p.drawPolyline(QPolygonF({{2, 11}, {2, 20}, {15, 20}}));
}

void drawPhone(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath handset;
    handset.moveTo(6.6, 10.8);
    handset.cubicTo(8, 13.6, 10.4, 16, 13.2, 17.4);
    handset.lineTo(15.4, 15.2);
    handset.cubicTo(15.7, 14.9, 16.1, 14.8, 16.4, 15);
    handset.cubicTo(17.5, 15.4, 18.7, 15.6, 20, 15.6);
    handset.cubicTo(20.6, 15.6, 21, 16, 21, 16.6);
    handset.lineTo(21, 20);
    handset.cubicTo(21, 20.6, 20.6, 21, 20, 21);
    handset.cubicTo(10.6, 21, 3, 13.4, 3, 4);
    handset.cubicTo(3, 3.4, 3.4, 3, 4, 3);
    handset.lineTo(7.5, 3);
    handset.cubicTo(8.1, 3, 8.5, 3.4, 8.5, 4);
    handset.cubicTo(8.5, 5.3, 8.7, 6.5, 9.1, 7.6);
    handset.cubicTo(9.2, 7.9, 9.1, 8.3, 8.9, 8.6);
    // Closes the outline with a straight edge from (8.9, 8.6) back to the start at (6.6, 10.8).
    handset.closeSubpath();
    p.drawPath(handset);
}

void drawSmartphone(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.drawRoundedRect(QRectF(6.5, 2, 11, 20), 2, 2);
    p.drawLine(QPointF(10.5, 19), QPointF(13.5, 19));
}

void drawEmail(QPainter& p, const QColor& color) {
    p.setPen(stroke(color));
    p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 1.5, 1.5);
    p.drawPolyline(QPolygonF({{3, 6}, {12, 12.5}, {21, 6}}));
}

void drawMap(QPainter& p, const QColor& color) {
    p.setPen(stroke(color, 1.8));
    p.drawPolygon(QPolygonF({{3, 6}, {9, 4}, {15, 6}, {21, 4}, {21, 18}, {15, 20}, {9, 18}, {3, 20}}));
    // Both folds run between corners of the outline, so they must move with it.
    p.drawLine(QPointF(9, 4), QPointF(9, 18));
    p.drawLine(QPointF(15, 6), QPointF(15, 20));
}

void drawMapMarker(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath marker;
    marker.moveTo(12, 22);
    marker.cubicTo(7, 15, 5, 12, 5, 9);
    // Here the curve already ends at (5, 9), the start of the arc, so no joining line appears.
    marker.arcTo(QRectF(5, 2, 14, 14), 180, -180);
    marker.cubicTo(19, 12, 17, 15, 12, 22);
    p.drawPath(marker);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 9), 2.5, 2.5);
}

void drawIcon(QPainter& p, ClientiFornitoriIcons::Icon icon, const QColor& color) {
    using I = ClientiFornitoriIcons::Icon;
    // Without a default, compilers can warn about an icon that has no case; such a value would
    // draw nothing.
    switch (icon) {
    case I::VisibilityOff:
        return drawVisibilityOff(p, color);
    case I::Badge:
        return drawBadge(p, color);
    case I::PinDrop:
        return drawPinDrop(p, color);
    case I::AccountBoxOutline:
        return drawAccountBoxOutline(p, color);
    case I::CallSplit:
        return drawCallSplit(p, color);
    case I::Euro:
        return drawEuro(p, color);
    case I::CashMultiple:
        return drawCashMultiple(p, color);
    case I::Phone:
        return drawPhone(p, color);
    case I::Smartphone:
        return drawSmartphone(p, color);
    case I::Email:
        return drawEmail(p, color);
    case I::Map:
        return drawMap(p, color);
    case I::MapMarker:
        return drawMapMarker(p, color);
    }
}
} // namespace

QPixmap ClientiFornitoriIcons::pixmap(Icon icon, int size, const QColor& color) {
    return AppIcons::drawOnGrid(size, [icon, color](QPainter& p) { drawIcon(p, icon, color); });
}
