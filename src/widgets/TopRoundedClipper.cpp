/*
 * Outlines a rectangle with its two top corners rounded by the radius.
 */
#include "widgets/TopRoundedClipper.h"

QPainterPath TopRoundedClipper::getClip(const QSizeF& size) const {
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal r = m_radius;
    QPainterPath path(QPointF(0, 0));
    path.lineTo(0, h);
    path.lineTo(w, h);
    path.lineTo(w, r);
    path.quadTo(w, 0, w - r, 0);
    path.lineTo(r, 0);
    path.quadTo(0, 0, 0, r);
    // Closing only goes back up the left edge, so it adds no area.
    path.closeSubpath();
    return path;
}
