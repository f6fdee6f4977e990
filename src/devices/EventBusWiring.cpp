/*
 * Ties the scanner's connection to the session and to the application's state. Login and logout
 * act on the scanner at once, while pause and resume go through later(), which checks the state
 * again when its delay ends. The scanner is looked up at each event, so a replaced instance is
 * picked up.
 */
#include "devices/EventBusWiring.h"

#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "core/LifecycleEventHandler.h"
#include "core/Locator.h"
#include "devices/BleScannerManager.h"

#include <QPointer>
#include <QTimer>
#include <chrono>

namespace {
using namespace std::chrono_literals;
using Operation = void (BleScannerManager::*)();

BleScannerManager& scanner() {
    return locator().get<BleScannerManager>();
}

// Runs the operation later on the scanner of the moment; a timer must not let an exception out.
// A scanner gone meanwhile (a test reset of the registry) takes its pending delays with it.
void later(std::chrono::milliseconds delay, Operation operation, bool wantPaused) {
    QPointer<BleScannerManager> manager = &scanner();
    QTimer::singleShot(delay, manager, [manager, operation, wantPaused] {
        // Checked when the timer fires, not when it starts: a resume followed by a pause 100 ms
        // later finds the application paused at 200 ms and skips the connect.
        if (!manager || LifecycleEventHandler::isPaused() != wantPaused)
            return;
        try {
            ((*manager).*operation)();
        } catch (const std::exception& e) {
            ErrorReport::captureException(e, {{QStringLiteral("where"), QStringLiteral("scanner wiring")}});
        }
    });
}

struct Subscriptions {
    EventSubscription loggedIn, resumed, loggedOut, paused;
};
} // namespace

void EventBusWiring::install() {
    // Static, so the subscriptions last as long as the process and a second install() finds them.
    static std::unique_ptr<Subscriptions> installed;
    if (installed)
        return;
    installed = std::make_unique<Subscriptions>();
    installed->loggedIn =
        eventbus().listen<OnLoggedInEvent>(nullptr, [](const auto&) { scanner().connect(); });
    installed->resumed = eventbus().listen<AppResumedEvent>(
        nullptr, [](const auto&) { later(200ms, &BleScannerManager::connect, false); });
    installed->loggedOut =
        eventbus().listen<OnLoggedOutEvent>(nullptr, [](const auto&) { scanner().disconnect(); });
    installed->paused = eventbus().listen<AppPausedEvent>(
        nullptr, [](const auto&) { later(1s, &BleScannerManager::disconnect, true); });
}
