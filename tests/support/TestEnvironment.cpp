/*
 * Keeps tests apart from each other and runs the Qt event loop for those that wait on asynchronous
 * work. A googletest listener sets up folder and clock before each test and undoes global state
 * after it; installTestEnvironment() has to register it before runAllTests() starts. The waiting
 * helpers process events in the calling thread, so queued calls and timers there advance only
 * while a helper runs.
 */
#include "support/TestEnvironment.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DeploymentSettings.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "devices/DevicePrints.h"
#include "session/CompanySession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir>& currentDir() {
    // Null outside a test, which is why testRoot() checks it and then returns an empty string.
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

class FreshPathsListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        currentDir() = std::make_unique<QTemporaryDir>();
        AppPaths::setRootForTests(currentDir()->path());
        Clock::setNowForTests(std::nullopt);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Let deferred deletions and queued deliveries of this test run before the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        AppPaths::reset();
        Clock::setNowForTests(std::nullopt);
        PrefManager::resetForTests();
        DeploymentSettings::reload();
        // Last, because destroying the QTemporaryDir deletes the folder; the events handled above
        // may still use files in it.
        currentDir().reset();
    }
};
} // namespace

void installTestEnvironment() {
    CompanySession::install();
    DevicePrints::install();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshPathsListener());
}

int runAllTests() {
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

QString testRoot() {
    return currentDir() ? currentDir()->path() : QString();
}

bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero time-out.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() does not carry out deleteLater() when no event loop is running around
        // it, so those deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

bool deliverFiredEvents(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    // Deliveries are queued calls on the bus, run in order: once a call queued behind them has run, so
    // have they. Events fired meanwhile reach the counter in the next round; a round without any ends it.
    QObject context;
    int delivered = 0;
    const EventSubscription counting =
        eventbus().listen<AppEvent>(&context, [&delivered](const AppEvent&) { ++delivered; });
    for (int round = 0;; ++round) {
        const int before = delivered;
        // Shared with the queued call, which may still run after a time-out has ended this
        // function.
        auto reached = std::make_shared<bool>(false);
        QMetaObject::invokeMethod(
            &eventbus(), [reached] { *reached = true; }, Qt::QueuedConnection);
        if (!processEventsUntil([reached] { return *reached; },
                                std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()))))
            return false;
        // At least two rounds run. If round 1 counts one event and round 2 none, the function
        // returns after round 2. All rounds share the one deadline.
        if (round > 0 && delivered == before)
            return true;
    }
}

void processEventsFor(std::chrono::milliseconds duration) {
    QDeadlineTimer deadline(duration);
    // Takes the full duration whatever happens, and unlike processEventsUntil() does not force
    // deferred deletions.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
}
