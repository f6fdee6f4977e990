/*
 * Computes the zoom and pan offset that a gesture leads to, without drawing anything. scaleStart
 * saves the starting point, scaleUpdate derives the new values from it and lets the offset
 * overshoot elastically, and scaleEnd adds a fling and pulls the offset back within bounds. Each
 * step but the first also sets in next how the change is to be animated.
 */
#include "widgets/ZoomableWidgetState.h"

#include <algorithm>
#include <cmath>

namespace {
// The bound is the full width of the range: 100 allows -50 to 50.
double clampAxis(double value, double bound) {
    return std::clamp(value, -bound / 2, bound / 2);
}

// The kept part plus an elastic give that grows with the overshoot.
double elastic(double wanted, double bound) {
    const double kept = clampAxis(wanted, bound);
    const double excess = wanted - kept;
    // With bound 100 and wanted 75, kept is 50 and excess 25, giving 50 + 2 * 25 * 5 / 100 = 52.5.
    return kept + 2 * excess * std::sqrt(std::abs(excess)) / 100;
}
} // namespace

double ZoomableWidgetState::boundaryAxis(double view, double child, double zoom) {
    // Dividing by the zoom gives unzoomed units, like the offset: view 400, child 300 and zoom 2
    // leave 200 / 2 = 100.
    const double room = view != child ? std::abs(view - child * zoom) / zoom : std::abs(view - child / zoom);
    return room * panLimit;
}

QSizeF ZoomableWidgetState::boundary() const {
    return {boundaryAxis(viewSize.width(), childSize.width(), zoom),
            boundaryAxis(viewSize.height(), childSize.height(), zoom)};
}

QPointF ZoomableWidgetState::clamped(QPointF offset, QSizeF bound) const {
    return {clampAxis(offset.x(), bound.width()), clampAxis(offset.y(), bound.height())};
}

void ZoomableWidgetState::scaleStart(QPointF focalPoint, QSizeF measured) {
    if (childSize.isEmpty())
        childSize = measured;
    previousFocalPoint = focalPoint;
    previousPanOffset = panOffset;
    previousZoom = zoom;
}

void ZoomableWidgetState::scaleUpdate(double scale, QPointF focalPoint) {
    const QSizeF bound = boundary();
    next = {50, QEasingCurve::OutCubic};
    if (scale != 1)
        zoom = std::clamp(previousZoom * scale, minScale, maxScale);
    // The old offset is turned into screen pixels, moved with the focal point, then divided by the
    // new zoom: 30 at zoom 1 becomes 15 at zoom 2.
    const QPointF wanted = (focalPoint - previousFocalPoint + previousPanOffset * previousZoom) / zoom;
    panOffset = {elastic(wanted.x(), bound.width()), elastic(wanted.y(), bound.height())};
}

void ZoomableWidgetState::scaleEnd(QPointF velocity) {
    const QSizeF bound = boundary();
    next = {resetDurationMs, QEasingCurve::InOutCubic};
    const double speed = std::hypot(velocity.x(), velocity.y());
    if (speed > flingMinSpeed * zoom) {
        const QPointF direction = velocity / speed;
        const double shortest = std::min(viewSize.width(), viewSize.height());
        // Speed only decides whether there is a fling; its length depends on the shorter side of
        // the view.
        panOffset = clamped(panOffset + direction * shortest * flingFactor * 0.5, bound);
    }
    // Without a fling, this is what takes back the elastic overshoot.
    panOffset = clamped(panOffset, bound);
    // The exact comparison holds because std::clamp returns minScale itself at the lower limit.
    if (zoom == minScale)
        panOffset = {};
}

void ZoomableWidgetState::doubleTap() {
    next = {resetDurationMs, QEasingCurve::InOutCubic};
    zoom = 1;
    panOffset = {};
    previousZoom = 1;
    previousFocalPoint = {};
    previousPanOffset = {};
}
