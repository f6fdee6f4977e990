/*
 * Checks when a BaseState widget runs its hooks: initEventBus inside the first show,
 * afterFirstLayout once events have run, and doneEventBus on tearDownTree, deletion or a page pop.
 * A recording subclass appends each hook call to one journal shared by the tests, which compare
 * the list in full, so a wrong order and a repeated call both fail.
 */
#include "shell/BaseState.h"
#include "QtPrinters.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "shell/OVMApp.h"
#include "support/TestEnvironment.h"

#include <QPointer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Outlives the widgets, so hooks that run during deletion can still be read afterwards; SetUp
// empties it before each test.
QStringList journal;

class RecordingState : public BaseState {
public:
    explicit RecordingState(QString name, QWidget* parent = nullptr)
        : BaseState(parent), name(std::move(name)) {}

    int eventsSeen = 0;

protected:
    void initEventBus() override {
        journal << name + ":init";
        subscription =
            eventbus().listen<ShowExtraChanged>(this, [this](const ShowExtraChanged&) { ++eventsSeen; });
    }
    void doneEventBus() override {
        journal << name + ":done";
        subscription.cancel();
    }
    void afterFirstLayout() override { journal << name + ":layout"; }

private:
    QString name;
    EventSubscription subscription;
};

class BaseStateTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
};
} // namespace

TEST_F(BaseStateTest, SetUpBeforeTheFirstShowAndLayoutHookOnceAfterIt) {
    RecordingState state(QStringLiteral("s"));
    state.show();
    // No events have run yet: the init hook belongs to show() itself, while the layout hook needs
    // the event loop.
    EXPECT_EQ(journal, QStringList{"s:init"});
    processEventsFor(20ms);
    EXPECT_EQ(journal, (QStringList{"s:init", "s:layout"}));

    state.hide();
    state.show();
    processEventsFor(20ms);
    EXPECT_EQ(journal, (QStringList{"s:init", "s:layout"}));
}

TEST_F(BaseStateTest, SubscriptionsLiveFromSetUpToTearDown) {
    auto* state = new RecordingState(QStringLiteral("s"));
    state->show();
    eventbus().fire(ShowExtraChanged{});
    processEventsFor(20ms);
    EXPECT_EQ(state->eventsSeen, 1);

    BaseState::tearDownTree(state);
    eventbus().fire(ShowExtraChanged{});
    processEventsFor(20ms);
    // Tearing down does not delete, so the counter can still be read here and the widget is
    // deleted by hand below.
    EXPECT_EQ(state->eventsSeen, 1);
    delete state;
}

TEST_F(BaseStateTest, DeleteLaterTearsDownTheWholeTreeOnce) {
    auto* outer = new RecordingState(QStringLiteral("outer"));
    auto* plain = new QWidget(outer);
    new RecordingState(QStringLiteral("inner"), plain);
    outer->show();
    processEventsFor(20ms);
    journal.clear();

    // Starting at a plain QWidget, the walk still reaches the state below it and leaves the parent
    // alone. Deleting the parent later must not add a second "inner:done".
    BaseState::tearDownTree(plain);
    EXPECT_EQ(journal, QStringList{"inner:done"});
    QPointer<QWidget> watch = outer;
    outer->deleteLater();
    EXPECT_TRUE(processEventsUntil([&watch] { return watch.isNull(); }));
    EXPECT_EQ(journal, (QStringList{"inner:done", "outer:done"}));
}

TEST_F(BaseStateTest, NeverSetUpMeansNeverTornDown) {
    RecordingState state(QStringLiteral("s"));
    BaseState::tearDownTree(&state);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(BaseStateTest, PoppedPageIsTornDown) {
    OVMApp::Routes routes;
    routes.insert(QStringLiteral("/home"), [] { return std::make_unique<QWidget>(); });
    routes.insert(QStringLiteral("/state"),
                  [] { return std::make_unique<RecordingState>(QStringLiteral("page")); });
    OVMApp app(routes, QStringLiteral("/home"));
    app.show();
    // The task is kept because it finishes only after the page is popped, which the last line
    // waits for.
    QCoro::Task<> push = app.pushNamed(QStringLiteral("/state"));
    processEventsFor(20ms);
    EXPECT_EQ(journal, (QStringList{"page:init", "page:layout"}));

    app.pop();
    // Checked with no events in between: pop() itself runs the hook.
    EXPECT_EQ(journal, (QStringList{"page:init", "page:layout", "page:done"}));
    EXPECT_TRUE(processEventsUntil([&push] { return push.isReady(); }));
}
