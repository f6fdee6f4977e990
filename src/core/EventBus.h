#pragma once

#include "core/AppEvent.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace eventbus_detail {
struct Listener {
    QPointer<QObject> context;
    bool hasContext = false;
    bool active = true;
    std::function<void(const AppEvent&)> handler;
};
} // namespace eventbus_detail

// Ends its subscription when cancelled or destroyed.
class EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::shared_ptr<eventbus_detail::Listener> listener) : m_listener(std::move(listener)) {}
    EventSubscription(EventSubscription&&) noexcept = default;
    EventSubscription& operator=(EventSubscription&& other) noexcept;
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { cancel(); }

    void cancel();
    bool isActive() const;

private:
    std::shared_ptr<eventbus_detail::Listener> m_listener;
};

// The process-wide publish-and-subscribe channel. A fired event reaches, later and on the main
// loop, in firing order, the subscriptions that existed when it was fired; a listener's failure
// never reaches the firing code.
class EventBus : public QObject {
    Q_OBJECT
public:
    static EventBus& instance();

    template <typename E>
    void fire(E event) {
        post(std::make_shared<const E>(std::move(event)));
    }

    // Events of class E (or derived from it). The subscription also ends when `context` is destroyed.
    template <typename E>
    [[nodiscard]] EventSubscription listen(QObject* context, std::function<void(const E&)> handler) {
        return subscribe(context, [handler = std::move(handler)](const AppEvent& event) {
            if (const auto* typed = dynamic_cast<const E*>(&event))
                handler(*typed);
        });
    }

    void post(std::shared_ptr<const AppEvent> event);
    EventSubscription subscribe(QObject* context, std::function<void(const AppEvent&)> handler);

private:
    explicit EventBus(QObject* parent = nullptr) : QObject(parent) {}
    void deliver(const std::vector<std::shared_ptr<eventbus_detail::Listener>>& listeners, const AppEvent& event);

    std::vector<std::weak_ptr<eventbus_detail::Listener>> m_listeners;
};

inline EventBus& eventbus() { return EventBus::instance(); }
