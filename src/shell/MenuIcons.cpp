/*
 * Draws the menu's icons as vector shapes and returns them as pixmaps of the size and colour asked
 * for. The pixmap call picks one drawing function by icon and runs it on a painter from AppIcons.
 * The shapes are laid out around the middle 12, 12, with y growing downwards. Details inside a
 * filled shape are cut out with the Clear mode, which erases to transparency whatever the pen or
 * brush colour, so they come after the shape they cut and anything drawn later needs the normal
 * mode back.
 */
#include "shell/MenuIcons.h"

#include "widgets/AppIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {
// The round caps reach half the width past the end points: the minus, drawn from 5 to 19 with a
// width of 2.2, covers 3.9 to 20.1.
QPen menuIconPen(const QColor& color, qreal width = 2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Without a pen a shape ends exactly at its coordinates. It also switches a painter that was
// drawing outlines back to solid shapes.
void menuIconFill(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

void drawHome(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawPolygon(QPolygonF({{12, 3},
                             {22, 12},
                             {19, 12},
                             {19, 20},
                             {14, 20},
                             {14, 14},
                             {10, 14},
                             {10, 20},
                             {5, 20},
                             {5, 12},
                             {2, 12}}));
}

void drawContacts(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
    menuIconFill(p, c);
    p.drawEllipse(QPointF(12, 10), 2.6, 2.6);
    QPainterPath body;
    body.moveTo(7.5, 18);
    // The control points at y 14 only pull the curve: its top lies at y 15, clear of the head,
    // which ends at 12.6.
    body.cubicTo(7.5, 14, 16.5, 14, 16.5, 18);
    body.closeSubpath();
    p.drawPath(body);
    // The tabs run from x 2 to 4.5 and so join the frame, whose line covers x 3 to 5.
    p.drawRect(QRectF(2, 6, 2.5, 1.6));
    p.drawRect(QRectF(2, 16.4, 2.5, 1.6));
}

void drawCandyCane(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath cane;
    cane.moveTo(8, 21);
    cane.lineTo(8, 8);
    // Starts at 180 degrees, the point 8, 8 where the shaft ended, and the negative sweep goes
    // clockwise over the top to 18, 8. A positive one would pass below.
    cane.arcTo(QRectF(8, 3, 10, 10), 180, -180);
    cane.lineTo(18, 10);
    p.drawPath(cane);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(Qt::black, 1.1));
    // The shaft covers x 6.5 to 9.5, so stripes from 6.3 to 9.7 cut right through it.
    for (qreal y : {11.0, 15.0, 19.0})
        p.drawLine(QPointF(6.3, y + 1.2), QPointF(9.7, y - 1.2));
}

void drawDocument(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(14, 2);
    sheet.lineTo(20, 8);
    sheet.lineTo(20, 22);
    sheet.lineTo(6, 22);
    sheet.closeSubpath();
    p.drawPath(sheet);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The triangle's long side runs parallel to the sheet's cut corner, 2.5 units to its left, and
    // the band between them shows as the fold.
    p.drawPolygon(QPolygonF({{13, 3.5}, {18.5, 9}, {13, 9}}));
    p.drawRect(QRectF(8.5, 13, 9, 1.6));
    p.drawRect(QRectF(8.5, 17, 9, 1.6));
}

void drawBarcodeScan(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF& corner :
         {QPolygonF({{3, 7}, {3, 3}, {7, 3}}), QPolygonF({{17, 3}, {21, 3}, {21, 7}}),
          QPolygonF({{21, 17}, {21, 21}, {17, 21}}), QPolygonF({{7, 21}, {3, 21}, {3, 17}})})
        p.drawPolyline(corner);
    menuIconFill(p, c);
    // The bars at 9.5 and 14.5 are 1 wide and the others 1.8, which leaves gaps of 1 to 1.2
    // between them.
    for (qreal x : {6.5, 9.5, 11.5, 14.5, 16.5})
        p.drawRect(QRectF(x, 7, x == 9.5 || x == 14.5 ? 1 : 1.8, 10));
}

void drawAccountGroup(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawEllipse(QPointF(12, 8), 3.2, 3.2);
    p.drawEllipse(QPointF(5.5, 9.5), 2.3, 2.3);
    p.drawEllipse(QPointF(18.5, 9.5), 2.3, 2.3);
    QPainterPath bodies;
    bodies.addRoundedRect(QRectF(6.5, 13, 11, 7), 3.5, 3.5);
    bodies.addRoundedRect(QRectF(1, 13.5, 7, 5.5), 2.5, 2.5);
    bodies.addRoundedRect(QRectF(16, 13.5, 7, 5.5), 2.5, 2.5);
    p.drawPath(bodies.simplified());
}

void drawTruck(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawRect(QRectF(2, 5, 12, 11));
    // The cab starts at x 15 and the box ends at 14; this gap is what keeps them apart in a single
    // colour.
    p.drawPolygon(QPolygonF({{15, 8}, {19, 8}, {22, 12}, {22, 16}, {15, 16}}));
    p.drawEllipse(QPointF(6.5, 18), 2.3, 2.3);
    p.drawEllipse(QPointF(17.5, 18), 2.3, 2.3);
}

void drawSealCheck(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    QPolygonF seal;
    // The 24 points lie 15 degrees apart and alternate between radius 10 and 8.2, which gives 12
    // teeth. Point 0 is at 22, 12 and point 1 at about 19.9, 14.1.
    for (int i = 0; i < 24; ++i) {
        const double angle = i * std::numbers::pi / 12;
        const double radius = i % 2 == 0 ? 10 : 8.2;
        seal << QPointF(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
    }
    p.drawPolygon(seal);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // The brush is still set, but a polyline is not filled, so only the stroke of the tick is
    // erased.
    p.setPen(menuIconPen(Qt::black, 2.2));
    p.drawPolyline(QPolygonF({{8, 12.5}, {11, 15.5}, {16.5, 9}}));
}

void drawLabels(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    // The edge of a second label behind the first. Its left end reaches y 5.9 with the round cap,
    // short of the tag that begins at 7.
    p.drawPolyline(QPolygonF({{5, 5}, {5, 3}, {14, 3}, {20, 9}}));
    menuIconFill(p, c);
    QPainterPath tag;
    tag.moveTo(2, 7);
    tag.lineTo(12, 7);
    tag.lineTo(20, 15);
    tag.lineTo(13, 22);
    tag.lineTo(2, 12);
    tag.closeSubpath();
    p.drawPath(tag);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(6, 10.5), 1.5, 1.5);
}

void drawPlusMinus(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 2.2));
    p.drawLine(QPointF(4, 7), QPointF(12, 7));
    p.drawLine(QPointF(8, 3), QPointF(8, 11));
    p.drawLine(QPointF(12, 17), QPointF(20, 17));
    // The slash passes through 12, 12, the point through which the plus at 8, 7 and the minus at
    // 16, 17 mirror each other.
    p.drawLine(QPointF(18, 3), QPointF(6, 21));
}

void drawPointOfSale(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawRect(QRectF(5, 2, 14, 6));
    p.drawPolygon(QPolygonF({{4, 10}, {20, 10}, {22, 22}, {2, 22}}));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(7, 4, 10, 2));
    // Three keys 2.6 wide, 4.2 apart, span x 6.5 to 17.5, the same as the long bar below them.
    for (qreal y : {13.0, 16.5})
        for (qreal x : {6.5, 10.7, 14.9})
            p.drawRect(QRectF(x, y, 2.6, 2));
    p.drawRect(QRectF(6.5, 19.5, 11, 1.2));
}

void drawBarChart(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    // Each bar's top and height add up to 21, the common base line; a changed height needs its top
    // changed too.
    p.drawRect(QRectF(4, 12, 4, 9));
    p.drawRect(QRectF(10, 4, 4, 17));
    p.drawRect(QRectF(16, 9, 4, 12));
}

void drawNotebook(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawRoundedRect(QRectF(6, 2, 14, 20), 1.5, 1.5);
    for (qreal y : {5.0, 9.5, 14.0, 18.5})
        p.drawRect(QRectF(3.5, y, 4, 1.6));
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(10, 6, 7, 1.5));
    p.drawRect(QRectF(10, 9.5, 7, 1.5));
}

void drawMinus(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 2.2));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawDatabaseSync(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    p.drawEllipse(QRectF(3, 2, 14, 5));
    QPainterPath body;
    body.addRect(QRectF(3, 4.5, 14, 12));
    body.addEllipse(QRectF(3, 14, 14, 5));
    p.drawPath(body.simplified());
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clears a disc of radius 6 for the arrows, which reach 4.3 from the same centre, so a margin
    // of 1.7 parts them from the database.
    p.drawEllipse(QPointF(17.5, 17.5), 6, 6);
    // Without the normal mode back, the arrows would erase instead of paint.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(menuIconPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from the right. The two arcs cover
    // 30 to 180 and 210 to 360 degrees, and the arrowheads sit at their starts, around 30 and 210.
    p.drawArc(QRectF(14, 14, 7, 7), 30 * 16, 150 * 16);
    p.drawArc(QRectF(14, 14, 7, 7), 210 * 16, 150 * 16);
    menuIconFill(p, c);
    p.drawPolygon(QPolygonF({{20.8, 14}, {22.2, 17.2}, {19, 16.8}}));
    p.drawPolygon(QPolygonF({{14.2, 21}, {12.8, 17.8}, {16, 18.2}}));
}

void drawSettings(QPainter& p, const QColor& c) {
    menuIconFill(p, c);
    QPainterPath gear;
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        // The tooth is modelled around the origin: it is turned first and then moved to the
        // middle, although the calls stand the other way round. It spans radius 5.5 to 10.5, so 3
        // units show beyond the body of radius 7.5.
        turn.translate(12, 12);
        turn.rotate(i * 45);
        QPainterPath tooth;
        tooth.addRect(QRectF(-2, -10.5, 4, 5));
        gear.addPath(turn.map(tooth));
    }
    gear.addEllipse(QPointF(12, 12), 7.5, 7.5);
    p.drawPath(gear.simplified());
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

void drawExit(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c));
    p.setBrush(Qt::NoBrush);
    // The frame stays open on the right, where the arrow from x 9 to 20 leaves it.
    p.drawPolyline(QPolygonF({{13, 4}, {4, 4}, {4, 20}, {13, 20}}));
    p.drawLine(QPointF(9, 12), QPointF(20, 12));
    p.drawPolyline(QPolygonF({{16, 8}, {20, 12}, {16, 16}}));
}

void drawMenu(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 2));
    for (qreal y : {6.0, 12.0, 18.0})
        p.drawLine(QPointF(3, y), QPointF(21, y));
}

void drawWifi(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    // The arcs share the centre 12, 20 and cover the upper quarter, 45 to 135 degrees. The box of
    // radius 15 starts at x -3, but its arc runs only from about 1.4 to 22.6.
    for (qreal radius : {5.0, 10.0, 15.0})
        p.drawArc(QRectF(12 - radius, 20 - radius, 2 * radius, 2 * radius), 45 * 16, 90 * 16);
    menuIconFill(p, c);
    p.drawEllipse(QPointF(12, 19), 1.8, 1.8);
}

void drawGlobe(QPainter& p, const QColor& c) {
    p.setPen(menuIconPen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawEllipse(QPointF(12, 12), 4, 9.5);
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    // At 5 units from the middle the circle is about 8.1 wide to each side, so lines from 4 to 20
    // end on its outline.
    p.drawLine(QPointF(4, 7), QPointF(20, 7));
    p.drawLine(QPointF(4, 17), QPointF(20, 17));
}

using Painter = void (*)(QPainter&, const QColor&);

// Globe leaves the switch for the last return, which also serves a value outside the enum. There
// is no default, so compilers can warn when a new icon has no case.
Painter painterOf(MenuIcons::Icon icon) {
    using Icon = MenuIcons::Icon;
    switch (icon) {
    case Icon::Home:
        return drawHome;
    case Icon::Contacts:
        return drawContacts;
    case Icon::CandyCane:
        return drawCandyCane;
    case Icon::Document:
        return drawDocument;
    case Icon::BarcodeScan:
        return drawBarcodeScan;
    case Icon::AccountGroup:
        return drawAccountGroup;
    case Icon::Truck:
        return drawTruck;
    case Icon::SealCheck:
        return drawSealCheck;
    case Icon::Labels:
        return drawLabels;
    case Icon::PlusMinus:
        return drawPlusMinus;
    case Icon::PointOfSale:
        return drawPointOfSale;
    case Icon::BarChart:
        return drawBarChart;
    case Icon::Notebook:
        return drawNotebook;
    case Icon::Minus:
        return drawMinus;
    case Icon::DatabaseSync:
        return drawDatabaseSync;
    case Icon::Settings:
        return drawSettings;
    case Icon::Exit:
        return drawExit;
    case Icon::Menu:
        return drawMenu;
    case Icon::Wifi:
        return drawWifi;
    case Icon::Globe:
        break;
    }
    return drawGlobe;
}
} // namespace

QPixmap MenuIcons::pixmap(Icon icon, int size, const QColor& color) {
    // The colour is captured by reference, so the drawing has to happen within this call.
    return AppIcons::drawOnGrid(size, [icon, &color](QPainter& painter) { painterOf(icon)(painter, color); });
}
