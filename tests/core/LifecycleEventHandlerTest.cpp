/*
 * Checks how the app's lifecycle states become pause and resume events on the event bus. Leaving
 * the foreground passes through several states but must fire a single paused event, and only a
 * return after such a leave fires resumed. The paused state is shared by all handlers, so the
 * fixture resets it before and after each test.
 */
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/LifecycleEventHandler.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class LifecycleEventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LifecycleEventHandler::resetForTests();
        paused = eventbus().listen<AppPausedEvent>(&context, [this](const AppPausedEvent&) { seen << "paused"; });
        resumed = eventbus().listen<AppResumedEvent>(&context, [this](const AppResumedEvent&) { seen << "resumed"; });
    }
    void TearDown() override { LifecycleEventHandler::resetForTests(); }

    QStringList settle() {
        // Events arrive only when the loop runs, so the list is read after a short wait, which
        // also lets surplus events show.
        processEventsFor(std::chrono::milliseconds(20));
        return seen;
    }

    using State = LifecycleEventHandler::State;
    // Declared before the subscriptions tied to it, so it is destroyed after them.
    QObject context;
    QStringList seen;
    EventSubscription paused, resumed;
    LifecycleEventHandler handler;
};
} // namespace

TEST_F(LifecycleEventHandlerTest, FirstResumedAtStartFiresNothing) {
    handler.didChangeAppLifecycleState(State::Resumed);
    EXPECT_TRUE(settle().isEmpty());
}

TEST_F(LifecycleEventHandlerTest, EachLeaveAndReturnFiresOnce) {
    // The first three calls are one leave, and the second Resumed finds the app already back.
    handler.didChangeAppLifecycleState(State::Inactive);
    handler.didChangeAppLifecycleState(State::Paused);
    handler.didChangeAppLifecycleState(State::Hidden);
    handler.didChangeAppLifecycleState(State::Resumed);
    handler.didChangeAppLifecycleState(State::Resumed);
    EXPECT_EQ(settle(), (QStringList{"paused", "resumed"}));
    EXPECT_FALSE(LifecycleEventHandler::isPaused());
}
