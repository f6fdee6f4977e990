/*
 * Checks the zoom and pan arithmetic of a touch gesture without creating a widget. Each gesture
 * runs scaleStart, scaleUpdate, then scaleEnd, and the tests read the resulting zoom, offset and
 * next animation. The offset is bounded by half of boundaryAxis on either side of the centre, with
 * a damped overshoot while the finger is down.
 */
#include "widgets/ZoomableWidgetState.h"

#include <gtest/gtest.h>

namespace {
// Starts the gesture at (100, 100), so a later focal point of (200, 100) means a drag of 100 to
// the right.
ZoomableWidgetState viewOf(QSizeF view, QSizeF child) {
    ZoomableWidgetState s;
    s.viewSize = view;
    s.scaleStart({100, 100}, child);
    return s;
}
} // namespace

TEST(ZoomableWidgetStateTest, BoundaryFollowsViewImageAndZoom) {
    struct Case {
        double view, child, zoom, expected;
    };
    const Case cases[] = {
        {400, 200, 1, 160}, // |400 - 200| * 0.8
        {400, 200, 2, 0},   // the zoomed image fills the view
        {400, 200, 4, 80},  // |400 - 800| / 4 * 0.8
        {400, 400, 1, 0},   // equal lengths: |400 - 400 / 1|
        {400, 400, 2, 160}, // equal lengths: |400 - 200| * 0.8
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ZoomableWidgetState::boundaryAxis(c.view, c.child, c.zoom), c.expected)
            << c.view << " " << c.child << " " << c.zoom;
}

TEST(ZoomableWidgetStateTest, PinchStopsAtTheLimitsAndReleasingAtTheSmallestRecentres) {
    struct Case {
        double scale, zoom;
    };
    // A scale of 0.01 is held at 0.3 and 100 at 5, while 2 lies inside the limits and passes
    // unchanged.
    for (const Case c : {Case{0.01, 0.3}, Case{100, 5.0}, Case{2, 2}}) {
        ZoomableWidgetState s = viewOf({400, 400}, {400, 200});
        s.scaleUpdate(c.scale, {130, 100});
        EXPECT_DOUBLE_EQ(s.zoom, c.zoom);
        s.scaleEnd({});
        // Only the first case reaches this check: its focal point moved 30 to the right, yet
        // release must bring the offset back to zero.
        if (c.zoom == ZoomableWidgetState::minScale) {
            EXPECT_EQ(s.panOffset, QPointF());
        }
    }
}

TEST(ZoomableWidgetStateTest, DraggingBeyondTheBoundaryGivesElasticallyAndSnapsBackOnRelease) {
    ZoomableWidgetState s = viewOf({400, 400}, {400, 400});
    // Boundary 0: a drag of 100 keeps nothing and gives 2 × 100 × √100 / 100 = 20.
    s.scaleUpdate(1, {200, 100});
    EXPECT_DOUBLE_EQ(s.panOffset.x(), 20);
    EXPECT_DOUBLE_EQ(s.panOffset.y(), 0);
    // Updates during the drag use a short 50 ms animation; the snap back after release takes 250
    // ms.
    EXPECT_EQ(s.next, (ZoomableWidgetState::Animation{50, QEasingCurve::OutCubic}));
    s.scaleEnd({});
    EXPECT_EQ(s.panOffset, QPointF());
    EXPECT_EQ(s.next.durationMs, 250);
}

TEST(ZoomableWidgetStateTest, DragWithinTheBoundaryMovesByTheFingerOverTheZoom) {
    ZoomableWidgetState s = viewOf({400, 400}, {200, 200});
    s.zoom = 1;
    // Boundary 160 per axis: up to ±80 is kept, 4 beyond it gives 2 × 4 × 2 / 100.
    s.scaleUpdate(1, {150, 100});
    EXPECT_DOUBLE_EQ(s.panOffset.x(), 50);
    // The focal point is measured from the start of the gesture, not from the previous update: 184
    // - 100 = 84, of which 80 is kept and 4 is damped to 0.16.
    s.scaleUpdate(1, {184, 100});
    EXPECT_DOUBLE_EQ(s.panOffset.x(), 80 + 0.16);
}

TEST(ZoomableWidgetStateTest, AQuickSwipeFlingsByHalfTheShorterSideWithinTheBoundary) {
    ZoomableWidgetState s = viewOf({400, 300}, {400, 300});
    s.scaleUpdate(4, {100, 100});
    // Ending at zero velocity leaves the zoom at 4, from which the next gesture starts.
    s.scaleEnd({});
    ASSERT_EQ(s.zoom, 4);
    // Boundary x = |400 - 1600| / 4 × 0.8 = 240 (±120); y = |300 - 1200| / 4 × 0.8 = 180 (±90).
    s.scaleStart({100, 100}, {});
    s.scaleEnd({3300, 0}); // 3300 > 800 × 4: 150 to the right, limited to 120
    EXPECT_DOUBLE_EQ(s.panOffset.x(), 120);
    EXPECT_DOUBLE_EQ(s.panOffset.y(), 0);

    ZoomableWidgetState slow = viewOf({400, 300}, {400, 300});
    slow.scaleUpdate(4, {100, 100});
    // The velocity must exceed 800 × 4 = 3200 at this zoom, so 3000 leaves the offset at 0.
    slow.scaleEnd({3000, 0}); // not above 3200
    EXPECT_DOUBLE_EQ(slow.panOffset.x(), 0);
}

TEST(ZoomableWidgetStateTest, DoubleTapResetsZoomAndOffset) {
    ZoomableWidgetState s = viewOf({400, 400}, {200, 200});
    // Moves both zoom and offset off their defaults, so that the reset has something to undo.
    s.scaleUpdate(3, {160, 140});
    s.scaleEnd({});
    s.doubleTap();
    EXPECT_EQ(s.zoom, 1);
    EXPECT_EQ(s.panOffset, QPointF());
    EXPECT_EQ(s.previousZoom, 1);
    EXPECT_EQ(s.previousPanOffset, QPointF());
    EXPECT_EQ(s.previousFocalPoint, QPointF());
    EXPECT_EQ(s.next, (ZoomableWidgetState::Animation{250, QEasingCurve::InOutCubic}));
}
