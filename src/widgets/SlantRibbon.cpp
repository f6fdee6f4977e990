#include "widgets/SlantRibbon.h"

#include "widgets/AppColors.h"

#include <QPolygonF>

SlantRibbon SlantRibbon::contratto(bool card) {
    return {card ? QStringLiteral("CONTRAT") : QStringLiteral("CONTRAT."), AppColors::contrattoTextColor};
}

SlantRibbon SlantRibbon::offerta() {
    return {QStringLiteral("OFFERTA"), AppColors::offertaTextColor};
}

SlantRibbon SlantRibbon::upz() {
    return {QStringLiteral("CLIENTE"), AppColors::upzTextColor, -7.5};
}

SlantRibbon SlantRibbon::manuale() {
    return {QStringLiteral("MANUALE"), QColor::fromRgba(0xFF1976D2)};
}

QPainterPath SlantRibbon::clipPath(Corner corner, QSizeF size) {
    const qreal w = size.width();
    const qreal h = size.height();
    const QPolygonF polygon = corner == Corner::TopRight ? QPolygonF{{0, 0}, {15, 0}, {w, h - 15}, {w, h}}
                                                         : QPolygonF{{0, h}, {w - 15, h}, {w, 15}, {w, 0}};
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QTransform SlantRibbon::textTransform(Corner corner) const {
    QTransform transform;
    if (corner == Corner::TopRight) {
        const QPointF pivot(side / 2.0 + textXOffset, side / 2.0 + textYOffset);
        transform.translate(pivot.x(), pivot.y());
        transform.rotate(45);
        transform.translate(-side / 2.0, -side / 2.0);
    } else {
        const QPointF pivot(side / 2.0 + textXOffset + 27.5, side / 2.0 - 8);
        transform.translate(pivot.x(), pivot.y());
        transform.rotateRadians(100 * M_PI / 57);
        transform.translate(-side / 2.0, -side / 2.0);
    }
    return transform;
}
