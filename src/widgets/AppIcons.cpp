/*
 * Draws each icon with vector strokes and fills on a grid of 24 by 24 units and hands it out as a
 * pixmap. pixmap() looks in Qt's pixmap cache first; on a miss drawOnGrid() prepares a transparent
 * pixmap with a scaled painter, and drawIcon() picks the function for the icon. The drawing
 * functions set pen and brush for themselves, but may leave the painter changed, even in a mode
 * that erases, so each icon needs a fresh painter.
 */
#include "widgets/AppIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>

namespace {
void drawClose(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void drawLock(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    QPainterPath shackle;
    shackle.moveTo(8, 10);
    shackle.lineTo(8, 7.5);
    // The arc starts at its left end (180 degrees) and sweeps clockwise over the top. Its box is
    // centred on y = 7.5, so both ends meet the straight sides at x = 8 and x = 16.
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    shackle.lineTo(16, 10);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(5, 10, 14, 11), 2, 2);
    // Clear mode makes the keyhole transparent, so the background of the widget shows through. It
    // has to come after the body is filled.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 15.5), 1.8, 1.8);
}

void drawImage(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Two peaks, at (10, 12) and (15, 13.5), on a common base line at y = 17.5.
    p.drawPolygon(QPolygonF({{6, 17.5}, {10, 12}, {13, 15.5}, {15, 13.5}, {18, 17.5}}));
    p.drawEllipse(QPointF(15.5, 8.5), 1.6, 1.6);
}

void drawPrint(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 8, 20, 9), 2, 2);
    body.addRect(QRectF(6, 13, 12, 8));
    // Body and paper overlap between y = 13 and y = 17. Winding fill keeps that part solid, where
    // the odd-even rule would leave a hole.
    body.setFillRule(Qt::WindingFill);
    p.drawPath(body);
    p.drawRect(QRectF(6, 3, 12, 4));
    // Cuts the inner area of the paper out of the finished shape, leaving a frame of 2 units
    // around it.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRect(QRectF(8, 15, 8, 4));
}

void drawCamera(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath body;
    body.addRoundedRect(QRectF(2, 6, 20, 14), 2, 2);
    body.addRect(QRectF(8, 4, 8, 3));
    // Lying inside the body, this circle becomes a hole under the odd-even rule. The disc of
    // radius 2.6 drawn last sits in its middle, which leaves a clear ring 1.6 units wide.
    body.addEllipse(QPointF(12, 13), 4.2, 4.2);
    body.setFillRule(Qt::OddEvenFill);
    p.drawPath(body);
    p.drawEllipse(QPointF(12, 13), 2.6, 2.6);
}

void drawLabel(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath tag;
    tag.moveTo(3, 6);
    tag.lineTo(16, 6);
    tag.lineTo(21, 12);
    tag.lineTo(16, 18);
    tag.lineTo(3, 18);
    tag.closeSubpath();
    p.drawPath(tag);
}

void drawBarcode(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    struct Bar {
        qreal x, width;
    };
    // Each pair is a left edge and a width: the bar at 14.5 is 2.5 wide and ends at 17, one unit
    // before the next at 18. Together they span x = 2 to 22.
    for (const Bar bar : {Bar{2, 1.5}, Bar{4.5, 1}, Bar{6.5, 2}, Bar{10, 1}, Bar{12, 1.5}, Bar{14.5, 2.5},
                          Bar{18, 1}, Bar{20, 2}})
        p.drawRect(QRectF(bar.x, 5, bar.width, 14));
}

void drawCryingFace(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. The eyes are
    // upper half circles; the mouth runs from 20 to 160 degrees, also over the top, so its corners
    // point down.
    p.drawArc(QRectF(7, 8, 3.5, 3), 0, 180 * 16);
    p.drawArc(QRectF(13.5, 8, 3.5, 3), 0, 180 * 16);
    p.drawArc(QRectF(8, 15, 8, 5), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath tear;
    // Two mirrored curves lead from the tip down to (8.5, 14.6) and back up.
    tear.moveTo(8.5, 11.5);
    tear.cubicTo(7.4, 13.2, 7.2, 14.2, 8.5, 14.6);
    tear.cubicTo(9.8, 14.2, 9.6, 13.2, 8.5, 11.5);
    p.drawPath(tear);
}

void drawBackspace(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath key;
    key.moveTo(2, 12);
    key.lineTo(7.5, 4);
    key.lineTo(22, 4);
    key.lineTo(22, 20);
    key.lineTo(7.5, 20);
    key.closeSubpath();
    p.drawPath(key);
    // From here on the strokes erase: the cross is cut out of the filled key, and the pen only
    // gives it width and round ends.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 8.5), QPointF(18, 15.5));
    p.drawLine(QPointF(18, 8.5), QPointF(11, 15.5));
}

void drawArrowBack(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(4.5, 12), QPointF(20, 12));
    p.drawPolyline(QPolygonF({{11.5, 5}, {4.5, 12}, {11.5, 19}}));
}
void drawSearch(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(10, 10), 6, 6);
    // The circle's edge lies at about 14.24 on the diagonal (10 + 6 * 0.707), so a handle from
    // 14.5 joins it within the width of the stroke.
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void drawAdd(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawFilterList(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 7), QPointF(20, 7));
    p.drawLine(QPointF(7, 12), QPointF(17, 12));
    p.drawLine(QPointF(10, 17), QPointF(14, 17));
}

void drawRefresh(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Starts at 60 degrees and sweeps 300 anticlockwise, which leaves the gap at the upper right.
    // The arrowhead below covers the start of the arc, near (15.5, 5.9).
    p.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 300 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{13, 2.5}, {19.5, 5.5}, {14, 10}}));
}

void drawStar(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPolygonF star;
    // Ten corners 36 degrees apart alternate between the outer and the inner radius. As y grows
    // downwards, -90 degrees points up: i = 0 gives (12, 2.5), i = 1 about (14.5, 9.1). The centre
    // lies at 12.5 since the star reaches 10 units up but only about 8.1 down.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? 10 : 4.2;
        const qreal angle = (-90 + i * 36) * M_PI / 180;
        star << QPointF(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
    }
    p.drawPolygon(star);
}

void drawListBulleted(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const qreal y : {6.0, 12.0, 18.0}) {
        p.drawEllipse(QPointF(4.5, y), 1.6, 1.6);
        p.drawRect(QRectF(8, y - 1, 13, 2));
    }
}

void drawApps(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // Squares of 4 units at steps of 6 leave gaps of 2 and fill the range from 4 to 20, centred on
    // the grid.
    for (const qreal x : {4.0, 10.0, 16.0})
        for (const qreal y : {4.0, 10.0, 16.0})
            p.drawRect(QRectF(x, y, 4, 4));
}

// The Bluetooth rune crossed out.
void drawBluetoothDisabled(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // One unbroken stroke: down across to (17, 17), in to the foot, up the spine to (12, 2), then
    // out to (17, 7) and down across to (7, 17).
    const QPointF rune[] = {{7, 7}, {17, 17}, {12, 22}, {12, 2}, {17, 7}, {7, 17}};
    p.drawPolyline(rune, 6);
    p.drawLine(QPointF(3, 3), QPointF(21, 21));
}

// A running figure: head, leaning body, one arm and two legs in stride.
void drawAppDirectionsRun(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(14.5, 4), 2, 2);
    p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(13, 8), QPointF(10.5, 14));
    // This line passes through (13, 8), the upper end of the body; both legs start from its lower
    // end at (10.5, 14).
    const QPointF arm[] = {{6.5, 10}, {9.5, 7.5}, {13, 8}, {15.5, 11}, {18.5, 12}};
    p.drawPolyline(arm, 5);
    const QPointF back[] = {{10.5, 14}, {13.5, 16.5}, {12.5, 21.5}};
    p.drawPolyline(back, 3);
    const QPointF front[] = {{10.5, 14}, {8.5, 19}, {4.5, 19.5}};
    p.drawPolyline(front, 3);
}

void drawMoreVert(QPainter& p, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (const qreal y : {5.0, 12.0, 19.0})
        p.drawEllipse(QPointF(12, y), 2, 2);
}
} // namespace

QPixmap AppIcons::drawOnGrid(int size, const std::function<void(QPainter&)>& paint) {
    // Without an application object there is no screen to ask, so the ratio falls back to 1.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // The pixmap holds size * ratio real pixels, while the painter works in logical ones. At size
    // 12 and ratio 2 it has 24 by 24 pixels, and the scale of 0.5 below maps the 24 units onto 12
    // logical pixels.
    QPixmap result(QSize(size, size) * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    // Outline drawings such as drawSearch() set only a pen and rely on starting without a brush.
    p.setBrush(Qt::NoBrush);
    paint(p);
    return result;
}

QPixmap AppIcons::pixmap(Icon icon, int size, const QColor& color) {
    // List rows ask for the same few icons over and over: each is drawn once.
    const QString key = QStringLiteral("AppIcons:%1:%2:%3:%4")
                            .arg(int(icon))
                            .arg(size)
                            .arg(color.rgba())
                            .arg(qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    // The key names all that changes the pixels, alpha and screen ratio included; a new influence
    // on the drawing must be added to it, or a wrong picture comes back.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // Capturing the colour by reference is enough, as drawOnGrid() runs the function before it
    // returns.
    cached = drawOnGrid(size, [icon, &color](QPainter& p) { drawIcon(p, icon, color); });
    QPixmapCache::insert(key, cached);
    return cached;
}

void AppIcons::drawIcon(QPainter& p, Icon icon, const QColor& color) {
    // There is no default case: an icon added to the enum without a case here comes out as an
    // empty, transparent pixmap.
    switch (icon) {
    case Icon::Close:
        drawClose(p, color);
        break;
    case Icon::Lock:
        drawLock(p, color);
        break;
    case Icon::Image:
        drawImage(p, color);
        break;
    case Icon::Label:
        drawLabel(p, color);
        break;
    case Icon::Barcode:
        drawBarcode(p, color);
        break;
    case Icon::CryingFace:
        drawCryingFace(p, color);
        break;
    case Icon::Backspace:
        drawBackspace(p, color);
        break;
    case Icon::ArrowBack:
        drawArrowBack(p, color);
        break;
    case Icon::Search:
        drawSearch(p, color);
        break;
    case Icon::Add:
        drawAdd(p, color);
        break;
    case Icon::FilterList:
        drawFilterList(p, color);
        break;
    case Icon::Refresh:
        drawRefresh(p, color);
        break;
    case Icon::Star:
        drawStar(p, color);
        break;
    case Icon::ListBulleted:
        drawListBulleted(p, color);
        break;
    case Icon::Apps:
        drawApps(p, color);
        break;
    case Icon::BluetoothDisabled:
        drawBluetoothDisabled(p, color);
        break;
    case Icon::Camera:
        drawCamera(p, color);
        break;
    case Icon::Print:
        drawPrint(p, color);
        break;
    case Icon::DirectionsRun:
        drawAppDirectionsRun(p, color);
        break;
    case Icon::MoreVert:
        drawMoreVert(p, color);
        break;
    }
}
