/*
 * Watches the left button's press, moves and release for the whole application and turns a long
 * enough sideways drag into one page step. The press fixes the starting point and whether the drag
 * may become a swipe at all. The first move that passes isSwipe takes the drag over: startSwipe
 * releases the pressed widget, and the filter then swallows the moves and the final release. That
 * release decides the direction from the total distance and emits swiped.
 */
#include "widgets/HorizontalSwipe.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {
// Where the cancelling release lands: no widget takes a release there as a tap.
constexpr qreal farAway = -QWIDGETSIZE_MAX;
} // namespace

// The area is the parent and so outlives this object, which is why m_area can be a plain pointer;
// it must not be null.
HorizontalSwipe::HorizontalSwipe(QWidget* area) : QObject(area), m_area(area) {
    setOwnsHorizontalDrag(area, true);
    // The filter sits on the application because mouse events go to the child under the pointer,
    // not to the area.
    qApp->installEventFilter(this);
}

HorizontalSwipe::~HorizontalSwipe() {
    qApp->removeEventFilter(this);
}

void HorizontalSwipe::setOwnsHorizontalDrag(QWidget* widget, bool owns) {
    widget->setProperty(ownsDragProperty, owns);
}

bool HorizontalSwipe::ownsDrag(QWidget* pressed) const {
    // The walk stops before m_area: the area's own mark must not block its own swipes, while the
    // mark of an area nested in it does.
    for (QWidget* widget = pressed; widget && widget != m_area; widget = widget->parentWidget()) {
        if (widget->property(ownsDragProperty).toBool() || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            qobject_cast<QAbstractSlider*>(widget))
            return true;
    }
    return false;
}

void HorizontalSwipe::press(QWidget* receiver, const QMouseEvent* mouse) {
    // An unaccepted press travels up to the parents: only its first receiver counts.
    if (mouse->timestamp() == m_pressTimestamp && mouse->globalPosition() == m_pressPos)
        return;
    m_pressTimestamp = mouse->timestamp();
    m_pressPos = mouse->globalPosition();
    m_swiping = false;
    // A press outside the area is remembered too, but untracked, so its moves and release pass
    // through.
    m_tracking = (receiver == m_area || m_area->isAncestorOf(receiver)) && !ownsDrag(receiver);
    m_pressed = receiver;
}

// Moving 40 across and 15 down is a swipe (40 >= 32 and 40 > 30); 40 across and 20 down is not,
// since 40 > 40 fails.
bool HorizontalSwipe::isSwipe(const QPointF& globalPos) const {
    const QPointF delta = globalPos - m_pressPos;
    return qAbs(delta.x()) >= minDistance && qAbs(delta.x()) > 2 * qAbs(delta.y());
}

void HorizontalSwipe::letGo(QWidget* pressed) {
    const QPointF far(farAway, farAway);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, far, Qt::LeftButton, Qt::NoButton,
                        QApplication::keyboardModifiers());
    QApplication::sendEvent(pressed, &release);
}

void HorizontalSwipe::startSwipe() {
    m_swiping = true;
    if (!m_pressed)
        return;
    // The release that letGo sends comes back through this filter. Without the flag, one sent
    // during a move would end the drag here and emit a step computed from the far position.
    m_cancelling = true;
    letGo(m_pressed);
    m_cancelling = false;
}

bool HorizontalSwipe::eventFilter(QObject* watched, QEvent* event) {
    if (m_cancelling || !watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            press(static_cast<QWidget*>(watched), mouse);
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_tracking || !(mouse->buttons() & Qt::LeftButton))
            return false;
        if (!m_swiping && isSwipe(mouse->globalPosition()))
            startSwipe();
        return m_swiping;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_tracking || mouse->button() != Qt::LeftButton)
            return false;
        m_tracking = false;
        // A quick flick may reach its length only at the release.
        if (!m_swiping && isSwipe(mouse->globalPosition()))
            startSwipe();
        if (!m_swiping)
            return false;
        m_swiping = false;
        // A drag brought back to where it began turns nothing.
        const qreal dx = mouse->globalPosition().x() - m_pressPos.x();
        // A drag from x 300 to x 200 gives dx -100 and emits +1. Below the minimum nothing is
        // emitted, yet the release is still swallowed, as the widget has had its own already.
        if (qAbs(dx) >= minDistance)
            Q_EMIT swiped(dx < 0 ? 1 : -1);
        return true;
    }
    default:
        return false;
    }
}
