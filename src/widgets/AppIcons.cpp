#include "widgets/AppIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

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
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    shackle.lineTo(16, 10);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(5, 10, 14, 11), 2, 2);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(12, 15.5), 1.8, 1.8);
}

void drawImage(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 2));
    p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(QPolygonF({{6, 17.5}, {10, 12}, {13, 15.5}, {15, 13.5}, {18, 17.5}}));
    p.drawEllipse(QPointF(15.5, 8.5), 1.6, 1.6);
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
    for (const Bar bar : {Bar{2, 1.5}, Bar{4.5, 1}, Bar{6.5, 2}, Bar{10, 1}, Bar{12, 1.5}, Bar{14.5, 2.5},
                          Bar{18, 1}, Bar{20, 2}})
        p.drawRect(QRectF(bar.x, 5, bar.width, 14));
}

void drawCryingFace(QPainter& p, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawArc(QRectF(7, 8, 3.5, 3), 0, 180 * 16);
    p.drawArc(QRectF(13.5, 8, 3.5, 3), 0, 180 * 16);
    p.drawArc(QRectF(8, 15, 8, 5), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath tear;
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
} // namespace

QPixmap AppIcons::drawOnGrid(int size, const std::function<void(QPainter&)>& paint) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap result(QSize(size, size) * ratio);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter p(&result);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setBrush(Qt::NoBrush);
    paint(p);
    return result;
}

QPixmap AppIcons::pixmap(Icon icon, int size, const QColor& color) {
    return drawOnGrid(size, [icon, &color](QPainter& p) { drawIcon(p, icon, color); });
}

void AppIcons::drawIcon(QPainter& p, Icon icon, const QColor& color) {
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
    }
}
