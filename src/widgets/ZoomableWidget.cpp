/*
 * Turns mouse, wheel and native pinch input into calls on m_state, which holds the zoom and offset
 * to reach, while the shown values hold what is painted. A handler that changes the target then
 * calls animate(), which moves the shown values towards it with the duration and curve the state
 * chose in next. A drag runs from press through moves to release; a wheel step or pinch event is a
 * complete gesture of its own.
 */
#include "widgets/ZoomableWidget.h"

#include "widgets/HorizontalSwipe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QStyleHints>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace {
// A press that moves less than this stays a tap.
constexpr double tapSlop = 4;
} // namespace

ZoomableWidget::ZoomableWidget(std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("zoomable"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // Blends from the values captured in animate() to the target: from zoom 1 to 2, t = 0.25 shows
    // 1.25. An easing curve shapes t before it arrives here.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double t = value.toDouble();
        m_shownZoom = m_fromZoom + (m_state.zoom - m_fromZoom) * t;
        m_shownPan = m_fromPan + (m_state.panOffset - m_fromPan) * t;
        update();
    });
    m_singleTap.setSingleShot(true);
    // A click is reported only after the double-click interval has passed, so that a second click
    // can still cancel it.
    m_singleTap.setInterval(QApplication::styleHints()->mouseDoubleClickInterval());
    connect(&m_singleTap, &QTimer::timeout, this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

void ZoomableWidget::setPixmap(const QPixmap& pixmap) {
    m_pixmap = pixmap;
    update();
}

QRectF ZoomableWidget::childRect() const {
    if (m_pixmap.isNull())
        return {};
    const QSizeF fitted = QSizeF(m_pixmap.size()).scaled(size(), Qt::KeepAspectRatio);
    return {QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

void ZoomableWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_state.viewSize = size();
}

void ZoomableWidget::paintEvent(QPaintEvent*) {
    if (m_pixmap.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF centre = rect().center();
    // The calls apply to the picture in reverse order: it is shifted by the pan, then scaled about
    // the centre. The pan is therefore in unzoomed units: an offset of 10 at zoom 2 moves the
    // picture 20 pixels.
    p.translate(centre);
    p.scale(m_shownZoom, m_shownZoom);
    p.translate(-centre);
    p.translate(m_shownPan);
    p.drawPixmap(childRect(), m_pixmap, m_pixmap.rect());
}

void ZoomableWidget::animate() {
    // Zoomed in, a sideways drag pans the picture rather than turning its page.
    HorizontalSwipe::setOwnsHorizontalDrag(this, m_state.zoom > 1);
    // Starting from what is on screen, not from the last target, keeps the picture from jumping
    // when a new gesture interrupts a running animation.
    m_fromZoom = m_shownZoom;
    m_fromPan = m_shownPan;
    m_animation->stop();
    m_animation->setDuration(m_state.next.durationMs);
    m_animation->setEasingCurve(m_state.next.curve);
    m_animation->start();
}

void ZoomableWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_moved = false;
    m_pressPos = m_lastPos = event->position();
    m_velocity = {};
    m_moveClock.start();
    // Records the reference point, offset and zoom that each scaleUpdate of this drag is measured
    // from.
    m_state.scaleStart(event->position(), childRect().size());
}

void ZoomableWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return;
    const QPointF pos = event->position();
    if (!m_moved && QLineF(pos, m_pressPos).length() < tapSlop)
        return;
    m_moved = true;
    // At least 1 ms, since two moves may fall within the same millisecond and the next line
    // divides by it.
    const qint64 elapsed = std::max<qint64>(m_moveClock.restart(), 1);
    // Pixels per second over the latest move alone: 8 pixels in 16 ms give 500.
    m_velocity = (pos - m_lastPos) * 1000.0 / double(elapsed);
    m_lastPos = pos;
    // A scale of 1 leaves the zoom alone, so a drag only pans.
    m_state.scaleUpdate(1, pos);
    animate();
}

void ZoomableWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    if (!m_moved) {
        m_singleTap.start();
        return;
    }
    // A pause before the release is no fling.
    m_state.scaleEnd(m_moveClock.elapsed() > 100 ? QPointF() : m_velocity);
    animate();
}

void ZoomableWidget::mouseDoubleClickEvent(QMouseEvent*) {
    m_singleTap.stop();
    // The release that follows a double click then returns early and does not start the tap timer
    // again.
    m_dragging = false;
    m_state.doubleTap();
    animate();
}

void ZoomableWidget::pinch(double scale, QPointF focalPoint) {
    // The scale is relative to the zoom reached so far, because scaleStart takes the current
    // target as its base; successive events multiply.
    m_state.scaleStart(focalPoint, childRect().size());
    m_state.scaleUpdate(scale, focalPoint);
    m_state.scaleEnd({});
    animate();
}

void ZoomableWidget::wheelEvent(QWheelEvent* event) {
    // Qt reports 120 for one notch of a usual wheel, so two notches up zoom by 1.2 * 1.2 = 1.44
    // and one down divides by 1.2; finer wheels give fractions.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        pinch(std::pow(1.2, steps), event->position());
}

bool ZoomableWidget::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a change, not a factor: 0.05 means 1.05 times larger.
            pinch(1 + gesture->value(), gesture->position());
            return true;
        }
    }
    return QWidget::event(event);
}
