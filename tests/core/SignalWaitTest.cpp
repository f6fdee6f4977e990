/*
 * Runs a coroutine that waits for a Qt signal through SignalWait and checks when it is resumed and
 * with what value. Each wait starts inside waitForSent, the test then emits, and only the event
 * loop lets the coroutine go on and fill the Outcome. The Outcome lives in the test, not in the
 * coroutine frame, so it can still be read after the frame is destroyed.
 */
#include "core/SignalWait.h"
#include "support/TestEnvironment.h"

#include <QList>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class Emitter : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void sent(int value);
};

// A coroutine the test may destroy while it waits, as the owner of a frame may.
struct Abandonable {
    struct promise_type {
        Abandonable get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body runs at once up to its co_await, so the wait is in place before waitForSent
        // returns and the test emits.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // The frame outlives the body, so the test must destroy the handle once, whether or not
        // the wait ended.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

struct Outcome {
    std::optional<int> value;
    int resumed = 0;
};

Abandonable waitForSent(Emitter* emitter, std::chrono::milliseconds timeout, Outcome* outcome) {
    SignalWait sent(emitter, &Emitter::sent, timeout);
    outcome->value = co_await sent;
    ++outcome->resumed;
}
} // namespace

TEST(SignalWaitTest, ResumesOnceWithTheFirstEmissionOrWithNothingAfterTheTimeOut) {
    struct Case {
        const char* name;
        QList<int> emitted;
        std::chrono::milliseconds timeout;
        std::optional<int> expected;
    };
    const QList<Case> cases{
        {"one emission", {7}, -1ms, 7},
        {"a second emission before the waiter runs", {7, 8}, -1ms, 7},
        {"an emission racing the time-out", {5}, 0ms, 5},
        {"no emission", {}, 20ms, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Emitter emitter;
        Outcome outcome;
        const Abandonable waiting = waitForSent(&emitter, c.timeout, &outcome);
        for (const int value : c.emitted)
            Q_EMIT emitter.sent(value);
        EXPECT_EQ(outcome.resumed, 0) << "never inside the sender's call chain";

        ASSERT_TRUE(processEventsUntil([&] { return outcome.resumed > 0; }));
        // Whatever was posted for the wait that has gone finds no one.
        Q_EMIT emitter.sent(9);
        processEventsFor(50ms);
        EXPECT_EQ(outcome.resumed, 1);
        EXPECT_EQ(outcome.value, c.expected);
        waiting.handle.destroy();
    }
}

TEST(SignalWaitTest, AnEmissionPostedForAWaitIsDroppedWhenTheWaitOrItsSenderHasGone) {
    {
        SCOPED_TRACE("the wait has gone");
        Emitter emitter;
        Outcome outcome;
        const Abandonable waiting = waitForSent(&emitter, -1ms, &outcome);
        Q_EMIT emitter.sent(7);
        // The SignalWait is a local of the frame and is destroyed with it, while the 7 is still
        // posted.
        waiting.handle.destroy();
        Q_EMIT emitter.sent(8);
        processEventsFor(50ms);
        EXPECT_EQ(outcome.resumed, 0);
    }
    {
        // The code after the wait may use the sender.
        SCOPED_TRACE("the sender has gone");
        auto emitter = std::make_unique<Emitter>();
        Outcome outcome;
        const Abandonable waiting = waitForSent(emitter.get(), 20ms, &outcome);
        Q_EMIT emitter->sent(7);
        emitter.reset();
        // The 50ms also cover the time-out of 20ms, so neither the posted 7 nor the time-out may
        // resume the coroutine.
        processEventsFor(50ms);
        EXPECT_EQ(outcome.resumed, 0);
        waiting.handle.destroy();
    }
}

#include "SignalWaitTest.moc"
