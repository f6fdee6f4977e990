/*
 * Checks that EventBusWiring ties the scanner connection to login, logout and the application's
 * lifecycle. Events fired on the bus and state changes given to the lifecycle handler reach the
 * BleScannerManager from the locator, which works on a recording client. Pausing and resuming act
 * only after a delay and look at the state again at that moment, so the tests depend on real time
 * and on the order of the calls the client recorded.
 */
#include "devices/EventBusWiring.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/LifecycleEventHandler.h"
#include "core/Locator.h"
#include "devices/BleScannerManager.h"
#include "devices/SetupLocator.h"
#include "support/RecordingBleClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class EventBusWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        LifecycleEventHandler::resetForTests();
        locator().reset();
        // Registered before setupLocator, and it has to remain the client in use: the casts to
        // RecordingBleClient below throw for another type.
        locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
        setupLocator();
        scanner().setScannerSource([] { return BleScannerManager::ScannerSetting{true, "AA:BB"}; });
        EventBusWiring::install();
        // The second install must change nothing. If it added its handlers again, one login would
        // connect twice and the recorded calls would no longer match.
        EventBusWiring::install();
    }
    void TearDown() override {
        // The locator and the lifecycle state are shared by the whole process and are cleared for
        // the next test.
        locator().reset();
        LifecycleEventHandler::resetForTests();
    }

    static BleScannerManager& scanner() { return locator().get<BleScannerManager>(); }
    static QStringList calls() { return dynamic_cast<RecordingBleClient&>(locator().get<BleClient>()).calls; }

    void logIn() {
        eventbus().fire(OnLoggedInEvent{});
        ASSERT_TRUE(processEventsUntil([] { return scanner().isConnected(); }));
    }

    // Leaves the resumed state and comes back after `gap`.
    void pauseAndResumeAfter(std::chrono::milliseconds gap) {
        lifecycle.didChangeAppLifecycleState(State::Paused);
        // The event loop keeps running during the gap, so delays started by the pause go on
        // counting.
        processEventsFor(gap);
        lifecycle.didChangeAppLifecycleState(State::Resumed);
    }

    using State = LifecycleEventHandler::State;
    LifecycleEventHandler lifecycle;
};
} // namespace

TEST_F(EventBusWiringTest, LoginConnectsAndLogoutDisconnects) {
    logIn();
    eventbus().fire(OnLoggedOutEvent{});
    ASSERT_TRUE(processEventsUntil([] { return !scanner().isConnected(); }));
    EXPECT_EQ(calls(), (QStringList{"connect:AA:BB", "close:AA:BB"}));
}

TEST_F(EventBusWiringTest, StayingInTheBackgroundDisconnectsAndComingBackReconnects) {
    logIn();
    lifecycle.didChangeAppLifecycleState(State::Paused);
    // Waits until the delayed disconnect has happened; resuming earlier would be the case of a
    // short pause, tested below.
    ASSERT_TRUE(processEventsUntil([] { return !scanner().isConnected(); }));
    lifecycle.didChangeAppLifecycleState(State::Resumed);
    ASSERT_TRUE(processEventsUntil([] { return scanner().isConnected(); }));
    EXPECT_EQ(calls(), (QStringList{"connect:AA:BB", "close:AA:BB", "connect:AA:BB"}));
}

TEST_F(EventBusWiringTest, PauseThenResumeWithinOneSecondStaysConnected) {
    logIn();
    pauseAndResumeAfter(100ms);
    // The resume comes at 100 ms and connects about 200 ms later; the pause's disconnect falls due
    // at about 1000 ms. Waiting until 1400 ms covers both. The "close" in the calls comes from
    // connect, which drops the current connection first.
    processEventsFor(1300ms); // past both delays

    EXPECT_TRUE(scanner().isConnected());
    // The resume reconnects; the pause's delayed disconnect finds the application resumed.
    EXPECT_EQ(calls(), (QStringList{"connect:AA:BB", "close:AA:BB", "connect:AA:BB"}));
}

TEST_F(EventBusWiringTest, ResumeThenPauseWithin200MsStaysDisconnected) {
    logIn();
    pauseAndResumeAfter(100ms);
    processEventsFor(50ms);
    // The second pause comes at about 150 ms, before the resume's connect is due at about 300 ms.
    lifecycle.didChangeAppLifecycleState(State::Paused);

    processEventsFor(400ms); // past the resume's delay, before the first pause's
    EXPECT_EQ(calls(), QStringList{"connect:AA:BB"}) << "the resume's connect found the application paused";

    // Runs to about 1550 ms, while the two disconnects are due at about 1000 and 1150 ms. Only one
    // "close" is recorded, as the second finds no connection to end.
    processEventsFor(1000ms); // past both pauses' delays
    EXPECT_FALSE(scanner().isConnected());
    EXPECT_EQ(calls(), (QStringList{"connect:AA:BB", "close:AA:BB"}));
}

TEST_F(EventBusWiringTest, AfterLoginEachNotificationOfTheScannerIsOneScan) {
    QStringList scanned;
    const EventSubscription scans = eventbus().listen<BarcodeScannedEvent>(
        nullptr, [&scanned](const BarcodeScannedEvent& event) { scanned << event.barcode; });
    auto& client = dynamic_cast<RecordingBleClient&>(locator().get<BleClient>());
    logIn();
    ASSERT_TRUE(processEventsUntil([&] { return !client.subscribedServices.isEmpty(); }));

    client.notify("4006381333931\r\n");
    ASSERT_TRUE(processEventsUntil([&] { return !scanned.isEmpty(); }));
    // Time for a second scan to show up, as would happen if the code were sent on twice.
    processEventsFor(50ms);
    EXPECT_EQ(scanned, QStringList{"4006381333931"});
}
