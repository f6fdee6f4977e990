/*
 * Keeps one process-wide paused flag and fires an event only when it flips, so passing through
 * Inactive, Hidden and Paused announces a single pause.
 */
#include "core/LifecycleEventHandler.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"

namespace {
bool& pausedFlag() {
    // Starts unpaused, so a first Resumed fires nothing.
    static bool paused = false;
    return paused;
}
} // namespace

void LifecycleEventHandler::didChangeAppLifecycleState(State state) {
    if (state == State::Resumed) {
        if (pausedFlag()) {
            // Changed before firing, so a handler that asks isPaused sees the new state.
            pausedFlag() = false;
            eventbus().fire(AppResumedEvent{});
        }
        return;
    }
    if (!pausedFlag()) {
        pausedFlag() = true;
        eventbus().fire(AppPausedEvent{});
    }
}

bool LifecycleEventHandler::isPaused() { return pausedFlag(); }

void LifecycleEventHandler::resetForTests() { pausedFlag() = false; }
