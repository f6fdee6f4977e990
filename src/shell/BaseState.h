#pragma once

#include <QWidget>

// Base of the stateful screens. Set-up (the first polish, before the first show) calls
// initEventBus; tear-down calls doneEventBus, where a subclass cancels the subscriptions it keeps.
// afterFirstLayout runs once, on the event-loop pass after the first show has been laid out.
//
// Tear-down runs when the widget or one of its ancestors is deleted through deleteLater, or when
// tearDownTree reaches it; a widget deleted directly only loses its subscriptions with its members.
class BaseState : public QWidget {
    Q_OBJECT
public:
    explicit BaseState(QWidget* parent = nullptr);

    // Tears down `root` (when it is a BaseState) and every BaseState below it; each only once.
    static void tearDownTree(QWidget* root);

protected:
    virtual void initEventBus() {}
    virtual void doneEventBus() {}
    virtual void afterFirstLayout() {}

    bool event(QEvent* event) override;

private:
    void tearDown();

    bool m_setUp = false;
    bool m_tornDown = false;
    bool m_layoutHookRegistered = false;
};
