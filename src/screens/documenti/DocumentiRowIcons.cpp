/*
 * Paints the icons from simple shapes, so no image files are needed. pixmap() gives drawOnGrid() a
 * callback that picks the drawing function by icon, and since the coordinates are grid units the
 * same drawing serves different sizes.
 */
#include "screens/documenti/DocumentiRowIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Round caps and joins close the corners where strokes meet; the width is in grid units.
QPen rowIconPen(const QColor& color, qreal width = 2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPencil(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{3, 17.25}, {3, 21}, {6.75, 21}, {17.8, 9.94}, {14.06, 6.19}}));
    // The upper end of the pencil, set about two units off the shaft so that the gap reads as a
    // line.
    p.drawPolygon(QPolygonF({{15.5, 4.75}, {17.5, 2.75}, {21.25, 6.5}, {19.25, 8.5}}));
}

void drawDelete(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRect(QRectF(6, 7, 12, 14));
    p.drawRect(QRectF(5, 4, 14, 2));
    p.drawRect(QRectF(9.5, 2.5, 5, 2));
}

void drawRowAccountBoxOutline(QPainter& p, const QColor& color) {
    p.setPen(rowIconPen(color));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.drawEllipse(QPointF(12, 10), 3, 3);
    // Qt counts angles in sixteenths of a degree, so 180 * 16 is a half turn: the upper half of
    // the ellipse, from y 15 to 19, forms the shoulders.
    p.drawArc(QRectF(6.5, 15, 11, 8), 0, 180 * 16);
}

void drawFolderImage(QPainter& p, const QColor& color) {
    p.setPen(rowIconPen(color));
    p.drawPolygon(QPolygonF({{2, 5}, {9, 5}, {11, 7}, {22, 7}, {22, 20}, {2, 20}}));
    // The brush is set only now, as an earlier one would have filled the folder's outline too.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{6, 17}, {10, 12}, {13, 15.5}, {15, 13}, {18, 17}}));
}

void drawNoteOutline(QPainter& p, const QColor& color) {
    p.setPen(rowIconPen(color));
    p.drawPolygon(QPolygonF({{4, 4}, {20, 4}, {20, 14}, {14, 20}, {4, 20}}));
    p.drawPolyline(QPolygonF({{20, 14}, {14, 14}, {14, 20}}));
}

void drawTrendingUp(QPainter& p, const QColor& color) {
    p.setPen(rowIconPen(color));
    p.drawPolyline(QPolygonF({{2, 18}, {9, 11}, {13, 15}, {21, 7}}));
    p.drawPolyline(QPolygonF({{15, 7}, {21, 7}, {21, 13}}));
}

void drawTagMultiple(QPainter& p, const QColor& color) {
    p.setPen(rowIconPen(color));
    p.drawPolygon(QPolygonF({{6, 3}, {13, 3}, {22, 12}, {15, 19}, {6, 10}}));
    p.drawPolyline(QPolygonF({{2, 7}, {2, 13}, {11, 22}}));
    p.drawEllipse(QPointF(9.5, 6.5), 1.2, 1.2);
}

void drawRowIcon(QPainter& p, DocumentiRowIcons::Icon icon, const QColor& color) {
    using I = DocumentiRowIcons::Icon;
    // There is no default, so a new Icon value draws nothing until it gets a case here.
    switch (icon) {
    case I::Pencil:
        return drawPencil(p, color);
    case I::Delete:
        return drawDelete(p, color);
    case I::AccountBoxOutline:
        return drawRowAccountBoxOutline(p, color);
    case I::FolderImage:
        return drawFolderImage(p, color);
    case I::NoteOutline:
        return drawNoteOutline(p, color);
    case I::TrendingUp:
        return drawTrendingUp(p, color);
    case I::TagMultiple:
        return drawTagMultiple(p, color);
    }
}
} // namespace

QPixmap DocumentiRowIcons::pixmap(Icon icon, int size, const QColor& color) {
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& p) { drawRowIcon(p, icon, color); });
}
