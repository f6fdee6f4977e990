#include "widgets/FocusHold.h"

#include <QApplication>
#include <QWidget>

FocusHold::FocusHold(QWidget* layer, std::function<void()> focusFirst)
    : m_layer(layer), m_focusFirst(std::move(focusFirst)) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusHold::hold() {
    m_held = true;
    m_last = nullptr;
}

void FocusHold::release() {
    m_held = false;
}

bool FocusHold::contains(const QWidget* widget) const {
    return widget && (widget == m_layer || m_layer->isAncestorOf(widget));
}

bool FocusHold::isBelow(const QWidget* widget) const {
    if (!widget || m_layer->isWindow() || widget->window() != m_layer->window() || contains(widget))
        return false;
    // From the layer up to its window: at the first level that holds the widget, the widget is below when
    // what holds it there is stacked under the layer's side.
    for (const QWidget* level = m_layer; !level->isWindow(); level = level->parentWidget()) {
        const QWidget* host = level->parentWidget();
        if (widget == host)
            return true;
        const QWidget* under = widget;
        while (under && under->parentWidget() != host)
            under = under->parentWidget();
        if (under) {
            const QObjectList& stack = host->children();
            return stack.indexOf(under) < stack.indexOf(level);
        }
    }
    return false;
}

void FocusHold::follow(QWidget* now) {
    if (!m_held)
        return;
    if (contains(now)) {
        m_last = now;
        return;
    }
    if (!isBelow(now))
        return;
    // Queued: the focus is still changing hands.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_held || !isBelow(m_layer->window()->focusWidget()))
                return;
            if (m_last && m_last->isVisible())
                m_last->setFocus(Qt::OtherFocusReason);
            else
                m_focusFirst();
        },
        Qt::QueuedConnection);
}
