#pragma once

// Turns the application's lifecycle into AppPausedEvent and AppResumedEvent: one paused event
// each time the resumed state is left, one resumed event each time it is entered again.
class LifecycleEventHandler {
public:
    enum class State { Detached, Resumed, Inactive, Hidden, Paused };

    void didChangeAppLifecycleState(State state);

    // The process-wide paused flag, read by the scanner wiring of the event bus.
    static bool isPaused();
    static void resetForTests();
};
