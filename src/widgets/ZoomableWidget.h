#pragma once

#include "widgets/ZoomableWidgetState.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// One picture the user can zoom (wheel or pinch) between 0.3 and 5 times, drag within a boundary with an
// elastic give, fling, and reset with a double click; a single click goes to the owner's tap action.
class ZoomableWidget : public QWidget {
    Q_OBJECT
public:
    explicit ZoomableWidget(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    void setPixmap(const QPixmap& pixmap);
    const ZoomableWidgetState& state() const { return m_state; }
    // The zoom and offset as drawn at this moment of the animation.
    double shownZoom() const { return m_shownZoom; }
    QPointF shownPanOffset() const { return m_shownPan; }
    // The picture's box at zoom 1: fitted inside the view, centred.
    QRectF childRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void animate();
    void pinch(double scale, QPointF focalPoint);

    std::function<void()> m_onTap;
    QPixmap m_pixmap;
    ZoomableWidgetState m_state;
    double m_shownZoom = 1;
    QPointF m_shownPan;
    double m_fromZoom = 1;
    QPointF m_fromPan;
    QVariantAnimation* m_animation;
    QTimer m_singleTap;
    bool m_dragging = false;
    bool m_moved = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    QPointF m_velocity;
    QElapsedTimer m_moveClock;
};
