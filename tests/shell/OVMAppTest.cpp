/*
 * Checks how OVMApp keeps its stack of named pages, how it sets the window's look and the locale,
 * and how Qt's application states become lifecycle events. The fixture's routes build plain
 * widgets named after their route, so a page can be told by its object name. Pushes, pops and the
 * fading replacement change the current route at once, while the returned tasks and the deletion
 * of old pages finish in the event loop, which the tests therefore have to run.
 */
#include "shell/OVMApp.h"
#include "QtPrinters.h"
#include "UserMessageOf.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/UserMessage.h"
#include "shell/CompanySelectPage.h"
#include "shell/HomePage.h"
#include "shell/PinPage.h"
#include "shell/SettingsPage.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
OVMApp::Routes testRoutes() {
    OVMApp::Routes routes;
    for (const QString route : {"/a", "/b", "/c"}) {
        // The route is captured by value because the factory runs later, when the loop variable is
        // gone.
        routes.insert(route, [route] {
            auto page = std::make_unique<QWidget>();
            page->setObjectName(route);
            return page;
        });
    }
    return routes;
}

class OVMAppTest : public ::testing::Test {
protected:
    // The lifecycle handler's state lives outside the app and would carry over into the next test.
    // TearDown runs while app still exists, since members are destroyed after it.
    void TearDown() override { LifecycleEventHandler::resetForTests(); }
    OVMApp app{testRoutes(), QStringLiteral("/a")};
};
} // namespace

TEST(OVMAppInstance, IsTheRootViewWhileItLives) {
    auto app = std::make_unique<OVMApp>(testRoutes(), QStringLiteral("/a"));
    EXPECT_EQ(OVMApp::instance(), app.get());
    // The destructor must clear the instance, or later callers would be given a dangling pointer.
    app.reset();
    EXPECT_EQ(OVMApp::instance(), nullptr);
}

TEST_F(OVMAppTest, WindowTitleColourLocaleAndToasts) {
    EXPECT_EQ(app.windowTitle(), QStringLiteral("Orvane Mobile"));
    EXPECT_EQ(app.palette().color(QPalette::Window), AppColors::primary);
    app.resize(200, 100);
    // A plain child QWidget paints no background of its own, so the window colour shows through
    // it; (100, 50) is the middle of the 200 by 100 window.
    EXPECT_EQ(app.grab().toImage().pixelColor(100, 50), AppColors::primary); // behind the page
    // A default-constructed QLocale reads the process-wide default, so this checks a global effect
    // and not a property of the window.
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    EXPECT_EQ(QLocale().territory(), QLocale::Italy);
    EXPECT_EQ(ToastHost::of(app.currentPage()), app.toastHost());
}

TEST_F(OVMAppTest, PushCompletesWhenThePageIsPopped) {
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/a"));
    QCoro::Task<> push = app.pushNamed(QStringLiteral("/b"));
    // A QPointer turns null when its widget is deleted, which lets the last check see the deletion
    // without touching freed memory.
    QPointer<QWidget> pushed = app.currentPage();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/b"));
    EXPECT_EQ(pushed->objectName(), QStringLiteral("/b"));
    EXPECT_EQ(app.depth(), 2);

    // Running the loop shows that the push does not end by itself: it stays pending while its page
    // is on the stack.
    processEventsFor(50ms);
    EXPECT_FALSE(push.isReady());

    app.pop();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/a"));
    EXPECT_EQ(app.depth(), 1);
    EXPECT_TRUE(processEventsUntil([&] { return push.isReady() && pushed.isNull(); }));
}

TEST_F(OVMAppTest, PopNeverClosesTheLastPage) {
    app.pop();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/a"));
    EXPECT_EQ(app.depth(), 1);
    EXPECT_NE(app.currentPage(), nullptr);
}

TEST_F(OVMAppTest, ReplaceAllLeavesNoEarlierPageAndEndsThePendingPushes) {
    QCoro::Task<> push = app.pushNamed(QStringLiteral("/b"));
    QPointer<QWidget> first = app.currentPage();
    QCoro::waitFor(app.replaceAllNamed(QStringLiteral("/c")));

    EXPECT_EQ(app.currentRoute(), QStringLiteral("/c"));
    EXPECT_EQ(app.depth(), 1);
    // With a single page left pop does nothing, so the route staying at /c shows that neither /a
    // nor /b is still beneath it.
    app.pop();
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/c"));
    // The page of this push was removed without a pop, yet the task must complete, or a caller
    // waiting for it would never go on.
    EXPECT_TRUE(processEventsUntil([&] { return push.isReady() && first.isNull(); }));
}

TEST_F(OVMAppTest, UnknownRouteFailsClearlyAndChangesNothing) {
    EXPECT_EQ(userMessageOf(app.pushNamed(QStringLiteral("/nowhere"))),
              QStringLiteral("Pagina sconosciuta: /nowhere"));
    EXPECT_EQ(userMessageOf(app.replaceAllNamed(QStringLiteral("/nowhere"))),
              QStringLiteral("Pagina sconosciuta: /nowhere"));
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/a"));
    EXPECT_EQ(app.depth(), 1);
    // A constructor has no task to carry a failure, so an unknown first route has to be thrown
    // directly.
    EXPECT_THROW(OVMApp(testRoutes(), QStringLiteral("/nowhere")), UserMessage);
}

TEST_F(OVMAppTest, FadingReplacementShowsTheNewPageUnderTheFadingOldOne) {
    app.resize(400, 300);
    app.show();
    QCoro::Task<> replace = app.replaceAllNamedFading(QStringLiteral("/c"), 200ms);
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/c"));
    EXPECT_NE(app.findChild<QLabel*>(QStringLiteral("fadeOverlay")), nullptr);
    EXPECT_FALSE(replace.isReady());

    EXPECT_TRUE(processEventsUntil([&] { return replace.isReady(); }));
    // The removal of the overlay gets its own wait because it may come after the task has
    // completed.
    EXPECT_TRUE(processEventsUntil([&] { return !app.findChild<QLabel*>(QStringLiteral("fadeOverlay")); }));
    EXPECT_EQ(app.depth(), 1);
}

TEST_F(OVMAppTest, StandardRoutesShowTheirPages) {
    OVMApp standard(OVMApp::defaultRoutes(), QStringLiteral("/login"));
    // The app starts on /login and goes to /company_select first, so the later check of /login
    // needs a page put there by replaceAllNamed and not the one from the start.
    const auto shows = [&standard](const QString& route) {
        QCoro::waitFor(standard.replaceAllNamed(route));
        return standard.currentPage();
    };
    EXPECT_TRUE(qobject_cast<CompanySelectPage*>(shows(QStringLiteral("/company_select"))));
    EXPECT_TRUE(qobject_cast<PinPage*>(shows(QStringLiteral("/login"))));
    EXPECT_TRUE(qobject_cast<HomePage*>(shows(QStringLiteral("/home"))));
    EXPECT_TRUE(qobject_cast<SettingsPage*>(shows(QStringLiteral("/settings"))));
    // This route is only looked up; its page is not built here.
    EXPECT_TRUE(OVMApp::defaultRoutes().contains(QStringLiteral("/splash")));
}

TEST_F(OVMAppTest, ApplicationStateDrivesTheLifecycleEvents) {
    QObject context;
    QStringList seen;
    auto paused =
        eventbus().listen<AppPausedEvent>(&context, [&](const AppPausedEvent&) { seen << "paused"; });
    auto resumed =
        eventbus().listen<AppResumedEvent>(&context, [&](const AppResumedEvent&) { seen << "resumed"; });

    // The signal is emitted by hand so the test does not depend on the platform. Inactive and
    // Hidden together must give a single "paused", so going to the background in two steps is
    // announced once; Active then gives "resumed".
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationHidden);
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    processEventsFor(20ms);
    EXPECT_EQ(seen, (QStringList{"paused", "resumed"}));
}

TEST(OVMAppLifecycle, ApplicationStatesMapToLifecycleStates) {
    using State = LifecycleEventHandler::State;
    EXPECT_EQ(OVMApp::lifecycleState(Qt::ApplicationActive), State::Resumed);
    EXPECT_EQ(OVMApp::lifecycleState(Qt::ApplicationInactive), State::Inactive);
    EXPECT_EQ(OVMApp::lifecycleState(Qt::ApplicationHidden), State::Hidden);
    // The names do not pair up one to one: Qt's Suspended becomes Paused.
    EXPECT_EQ(OVMApp::lifecycleState(Qt::ApplicationSuspended), State::Paused);
}
