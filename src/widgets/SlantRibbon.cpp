/*
 * Builds the ribbon presets and the geometry needed to paint them: the band to clip to and the
 * transform for the text. Nothing is drawn here, and the painter has to apply both with the same
 * corner.
 */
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
    // The offset replaces the default -8, moving this text's pivot half a pixel to the right.
    return {QStringLiteral("CLIENTE"), AppColors::upzTextColor, -7.5};
}

SlantRibbon SlantRibbon::manuale() {
    return {QStringLiteral("MANUALE"), QColor::fromRgba(0xFF1976D2)};
}

// For a 30 × 30 box the top-right band runs through (0, 0), (15, 0), (30, 15), (30, 30). The 15 is
// fixed, so other box sizes change the band's proportions.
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
    // The box is turned about the pivot itself, so its text, laid out from the box's top-left, falls on
    // the band's middle.
    const QPointF pivot = corner == Corner::TopRight
                              ? QPointF(side / 2.0 + textXOffset, side / 2.0 + textYOffset)
                              : QPointF(side / 2.0 + textXOffset + 27.5, side / 2.0 - 8);
    QTransform transform;
    transform.translate(pivot.x(), pivot.y());
    if (corner == Corner::TopRight)
        transform.rotate(45);
    else
        transform.rotateRadians(100 * M_PI / 57);
    // QTransform applies the last call first: the pivot is moved to the origin, the turn is made
    // there, and the first translation moves it back.
    transform.translate(-pivot.x(), -pivot.y());
    return transform;
}
