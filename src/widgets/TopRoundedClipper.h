#pragma once

#include <QPainterPath>
#include <QSizeF>

// The clip of a sheet: a rectangle whose two top corners are rounded.
class TopRoundedClipper {
public:
    explicit TopRoundedClipper(qreal radius = 16) : m_radius(radius) {}

    QPainterPath getClip(const QSizeF& size) const;

private:
    qreal m_radius;
};
