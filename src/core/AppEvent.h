#pragma once

// Base of every event carried by the event bus; listeners select events by class.
class AppEvent {
public:
    virtual ~AppEvent() = default;
};
