/*
 * Holds one process-wide object whose sync flag reaches its listeners through a Qt signal, while
 * the show-extra switch goes out on the event bus.
 */
#include "core/Globals.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"

Globals& Globals::instance() {
    static Globals* value = new Globals(); // lives for the whole process
    return *value;
}

void Globals::setBackgroundSyncRunning(bool running) {
    // An unchanged value emits nothing, so a listener that writes the flag back does not start a
    // loop.
    if (m_backgroundSyncRunning == running)
        return;
    m_backgroundSyncRunning = running;
    Q_EMIT backgroundSyncRunningChanged(running);
}

void Globals::switchShowExtra() {
    showExtra = !showExtra;
    eventbus().fire(ShowExtraChanged{});
}

void Globals::resetForTests() {
    deviceId.clear();
    computerName.clear();
    buildNumber.clear();
    version.clear();
    devicePixelRatio = 1.0;
    showExtra = false;
    setBackgroundSyncRunning(false);
}
