/*
 * Drives a screen's life from Qt events: the first Polish sets it up, the first Show queues
 * afterFirstLayout, and DeferredDelete tears down the subtree while its widgets still exist.
 */
#include "shell/BaseState.h"

#include <QEvent>
#include <QTimer>

BaseState::BaseState(QWidget* parent) : QWidget(parent) {}

void BaseState::tearDownTree(QWidget* root) {
    if (!root)
        return;
    if (auto* state = qobject_cast<BaseState*>(root))
        state->tearDown();
    // deleteLater sends its event only to the widget it was called on, so nested screens are
    // reached from here.
    for (BaseState* state : root->findChildren<BaseState*>())
        state->tearDown();
}

void BaseState::tearDown() {
    if (!m_setUp || m_tornDown)
        return;
    m_tornDown = true;
    doneEventBus();
}

bool BaseState::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Polish:
        if (!m_setUp) {
            // Set before the call, so a Polish arriving during initEventBus cannot start it twice.
            m_setUp = true;
            initEventBus();
        }
        break;
    case QEvent::Show:
        if (!m_layoutHookRegistered) {
            m_layoutHookRegistered = true;
            // Posted behind the layout and paint requests of the first show.
            QTimer::singleShot(0, this, [this] {
                if (!m_tornDown)
                    afterFirstLayout();
            });
        }
        break;
    case QEvent::DeferredDelete:
        tearDownTree(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}
