#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <QTransform>

// A corner ribbon that tells where a price comes from: a 30 × 30 square of its colour clipped to a
// diagonal band across the top-right or bottom-right corner, with its text in white at 6 pt along it.
struct SlantRibbon {
    enum class Corner { TopRight, BottomRight };

    static constexpr int side = 30;
    static constexpr int textPointSize = 6;
    static constexpr qreal textYOffset = -3;
    // How the text sits in its box before the box is turned.
    static constexpr int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;

    QString text;
    QColor color;
    qreal textXOffset = -8;

    static SlantRibbon pellavo() { return {QStringLiteral("PELLAV."), QColor::fromRgba(0xFF53C8A9)}; }
    // Cards show the contract without its full stop.
    static SlantRibbon contratto(bool card);
    static SlantRibbon offerta();
    static SlantRibbon upz();
    static SlantRibbon manuale();

    // The band the square is clipped to, for a box of that size.
    static QPainterPath clipPath(Corner corner, QSizeF size);
    // Where the text box (the square, its text at the top-left) is drawn: turned along the band about
    // the box's centre shifted by the offsets.
    QTransform textTransform(Corner corner) const;

    bool operator==(const SlantRibbon&) const = default;
};
