#pragma once

// The event bus's own subscriptions, for the whole process: the shared BleScannerManager connects
// on login and 200 ms after a resume (unless paused again by then), and disconnects on logout and
// 1 s after a pause (unless resumed by then). Later events do not cancel a pending delay.
class EventBusWiring {
public:
    // Subscribes the handlers; later calls do nothing.
    static void install();
};
