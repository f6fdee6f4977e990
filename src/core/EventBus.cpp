/*
 * Delivers events through the Qt event loop instead of calling listeners directly. The bus holds
 * only weak references; the EventSubscription owns the listener, so dropping it ends the
 * subscription.
 */
#include "core/EventBus.h"

#include "core/ErrorReport.h"

#include <QDebug>
#include <QMetaObject>

namespace {
const QVariantMap listenerContext = {{QStringLiteral("where"), QStringLiteral("event listener")}};
} // namespace

EventSubscription& EventSubscription::operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
        // Cancelling first matters because an event already queued may still hold the old listener
        // and would call it.
        cancel();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

void EventSubscription::cancel() {
    if (m_listener) {
        m_listener->active = false;
        m_listener.reset();
    }
}

bool EventSubscription::isActive() const {
    return m_listener && m_listener->active;
}

EventBus& EventBus::instance() {
    static EventBus* bus = new EventBus(); // lives for the whole process, never closed
    return *bus;
}

void EventBus::post(std::shared_ptr<const AppEvent> event) {
    std::vector<std::shared_ptr<eventbus_detail::Listener>> snapshot;
    // One pass removes ended listeners and collects the live ones in subscription order.
    std::erase_if(m_listeners, [&snapshot](const std::weak_ptr<eventbus_detail::Listener>& weak) {
        auto listener = weak.lock();
        if (!listener || !listener->active)
            return true;
        snapshot.push_back(std::move(listener));
        return false;
    });
    // The queued call keeps listeners from running inside post(), and the lambda keeps the event
    // and listeners alive until then.
    QMetaObject::invokeMethod(
        this, [this, snapshot = std::move(snapshot), event = std::move(event)] { deliver(snapshot, *event); },
        Qt::QueuedConnection);
}

EventSubscription EventBus::subscribe(QObject* context, std::function<void(const AppEvent&)> handler) {
    auto listener = std::make_shared<eventbus_detail::Listener>();
    listener->context = context;
    // A destroyed context reads as null, just like one never given; this flag tells them apart.
    listener->hasContext = context != nullptr;
    listener->handler = std::move(handler);
    m_listeners.push_back(listener);
    return EventSubscription(std::move(listener));
}

void EventBus::deliver(const std::vector<std::shared_ptr<eventbus_detail::Listener>>& listeners,
                       const AppEvent& event) {
    for (const auto& listener : listeners) {
        // Checked again right before the call, since an earlier listener may have cancelled this
        // one.
        if (!listener->active || (listener->hasContext && !listener->context))
            continue;
        try {
            listener->handler(event);
        } catch (const std::exception& e) {
            ErrorReport::captureException(e, listenerContext);
        } catch (...) {
            ErrorReport::captureException(QStringLiteral("unknown exception"), listenerContext);
        }
    }
}
