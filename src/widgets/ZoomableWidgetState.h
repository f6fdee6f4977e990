#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <QSizeF>

// The zoom and pan of a zoomable image, as plain maths: what each step of a pinch, a drag, a release
// and a double tap makes of them. The widget feeds it its gestures and animates to what it gives.
class ZoomableWidgetState {
public:
    static constexpr double minScale = 0.3;
    static constexpr double maxScale = 5.0;
    // The share of the free room into which the image may be dragged.
    static constexpr double panLimit = 0.8;
    static constexpr double flingFactor = 1;
    static constexpr double flingMinSpeed = 800;
    static constexpr int resetDurationMs = 250;

    struct Animation {
        int durationMs = 100;
        QEasingCurve::Type curve = QEasingCurve::OutCubic;
        bool operator==(const Animation&) const = default;
    };

    // The room the pan offset may use on one axis, for the view's and the image's length on it.
    static double boundaryAxis(double view, double child, double zoom);
    QSizeF boundary() const;

    // `measured` is the image's size on screen, taken only while none is known yet.
    void scaleStart(QPointF focalPoint, QSizeF measured);
    void scaleUpdate(double scale, QPointF focalPoint);
    // `velocity` in pixels per second.
    void scaleEnd(QPointF velocity);
    void doubleTap();

    double zoom = 1;
    double previousZoom = 1;
    QPointF panOffset;
    QPointF previousPanOffset;
    QPointF previousFocalPoint;
    QSizeF childSize;
    QSizeF viewSize;
    Animation next;

private:
    QPointF clamped(QPointF offset, QSizeF bound) const;
};
