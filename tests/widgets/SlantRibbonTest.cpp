/*
 * Checks the outline of a slanted band cut from a 30 by 30 box at one of two corners, and the
 * texts, colours and turns of the ribbons drawn in it. clipPath gives the band and textTransform
 * turns the text; the last test combines them, so a change to either that moves a word off its
 * band is noticed. Coordinates start at the box's top-left, with y growing downwards.
 */
#include "widgets/SlantRibbon.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {
// Lists the path's points in drawing order. A closed outline names its first point again at the
// end, so a band with four corners gives five points.
QList<QPointF> corners(const QPainterPath& path) {
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}
} // namespace

TEST(SlantRibbonTest, TopRightBandRunsFromTheTopEdgeToTheRightEdge) {
    const QPainterPath path = SlantRibbon::clipPath(SlantRibbon::Corner::TopRight, {30, 30});
    const QList<QPointF> expected{{0, 0}, {15, 0}, {30, 15}, {30, 30}, {0, 0}};
    EXPECT_EQ(corners(path), expected);
    // Inside the band x - y lies between 0 and 15. Here 20 - 10 = 10 fits, while 25 - 2 = 23 is
    // too far towards the corner and 5 - 25 = -20 falls below the diagonal.
    EXPECT_TRUE(path.contains(QPointF(20, 10)));
    EXPECT_FALSE(path.contains(QPointF(25, 2))); // the very corner is outside the band
    EXPECT_FALSE(path.contains(QPointF(5, 25)));
}

TEST(SlantRibbonTest, BottomRightBandRunsFromTheBottomEdgeToTheRightEdge) {
    const QPainterPath path = SlantRibbon::clipPath(SlantRibbon::Corner::BottomRight, {30, 30});
    const QList<QPointF> expected{{0, 30}, {15, 30}, {30, 15}, {30, 0}, {0, 30}};
    EXPECT_EQ(corners(path), expected);
    // For this corner x + y must lie between 30 and 45: 40 is inside, 54 is beyond the band and 10
    // is before it.
    EXPECT_TRUE(path.contains(QPointF(20, 20)));
    EXPECT_FALSE(path.contains(QPointF(27, 27)));
    EXPECT_FALSE(path.contains(QPointF(5, 5)));
}

TEST(SlantRibbonTest, TextsColoursAndOffsets) {
    EXPECT_EQ(SlantRibbon::contratto(false).text, "CONTRAT.");
    EXPECT_EQ(SlantRibbon::contratto(true).text, "CONTRAT");
    EXPECT_EQ(SlantRibbon::contratto(true).color, QColor(0xE6, 0x4A, 0x19));
    EXPECT_EQ(SlantRibbon::pellavo().color, QColor(0x53, 0xC8, 0xA9));
    EXPECT_EQ(SlantRibbon::offerta().color, QColor(0x7B, 0x1F, 0xA2));
    EXPECT_EQ(SlantRibbon::upz().text, "CLIENTE");
    EXPECT_EQ(SlantRibbon::upz().textXOffset, -7.5);
    EXPECT_EQ(SlantRibbon::offerta().textXOffset, -8);
}

TEST(SlantRibbonTest, TextTurnsAboutThePivotAlongTheBand) {
    const QTransform top = SlantRibbon::offerta().textTransform(SlantRibbon::Corner::TopRight);
    // A turn leaves only its pivot in place, so a point that maps to itself fixes the pivot at (7,
    // 12). The -8 is the ribbon's own textXOffset.
    EXPECT_EQ(top.map(QPointF(15 - 8, 15 - 3)), QPointF(15 - 8, 15 - 3));
    // In a pure turn m11 is the cosine and m12 the sine, so atan2 gives back the angle. Positive
    // angles run clockwise on screen, which follows this band downwards to the right.
    EXPECT_NEAR(qRadiansToDegrees(std::atan2(top.m12(), top.m11())), 45, 1e-9);
    const QTransform bottom = SlantRibbon::offerta().textTransform(SlantRibbon::Corner::BottomRight);
    // Here the pivot is (34.5, 7), to the right of the box.
    EXPECT_EQ(bottom.map(QPointF(15 - 8 + 27.5, 15 - 8)), QPointF(15 - 8 + 27.5, 15 - 8));
    EXPECT_NEAR(qRadiansToDegrees(std::atan2(bottom.m12(), bottom.m11())), -44.2105, 1e-3);
}

// The text is written from the box's top-left; once turned, its middle must sit inside the band, or
// the clip leaves a ribbon without its word.
TEST(SlantRibbonTest, EveryTextLandsInsideItsBand) {
    QFont font;
    font.setPointSizeF(SlantRibbon::textPointSize);
    const QFontMetricsF metrics(font);
    const QList<SlantRibbon> ribbons{SlantRibbon::pellavo(), SlantRibbon::contratto(false),
                                     SlantRibbon::offerta(), SlantRibbon::upz(), SlantRibbon::manuale()};
    for (const auto corner : {SlantRibbon::Corner::TopRight, SlantRibbon::Corner::BottomRight}) {
        const QPainterPath band = SlantRibbon::clipPath(corner, {30, 30});
        for (const SlantRibbon& ribbon : ribbons) {
            const QRectF text =
                metrics.boundingRect(QRectF(0, 0, 30, 30), SlantRibbon::textFlags, ribbon.text);
            // Only the middle of the word is tested; its ends may still reach past the band.
            const QPointF middle = ribbon.textTransform(corner).map(text.center());
            EXPECT_TRUE(band.contains(middle))
                << ribbon.text.toStdString() << " at " << middle.x() << "," << middle.y();
        }
    }
}
