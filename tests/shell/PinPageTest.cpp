/*
 * Types on the PIN page's key pad with simulated clicks and reads the result back from the typed
 * text, the dots and the lock icon. PinPageTest and PinPageExpected build the page alone, with the
 * expected PIN given to its constructor. LoginTest runs the app against a fake server, from the
 * company list through the PIN page to the home page, and counts the login events. The check of a
 * PIN is followed by an animation, so its effects are polled rather than read straight after the
 * last key.
 */
#include "CompanyPageFixture.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "session/BackgroundSyncronizer.h"
#include "shell/Dots.h"
#include "shell/HomePage.h"
#include "shell/PinPage.h"
#include "support/FakeErpServer.h"
#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"
#include "widgets/KeyPad.h"
#include "widgets/LockIcon.h"
#include "widgets/MaterialColors.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Clicks the keys one by one without running the event loop in between, so the digits that follow
// a complete PIN arrive while its animation is still going on.
void press(PinPage& page, const QString& keys) {
    // "<" stands for the delete key.
    for (const QChar key : keys)
        QTest::mouseClick(page.keyPad()->key(key == QLatin1Char('<') ? QString() : QString(key)),
                          Qt::LeftButton);
}

// Turns the dots into text, with 'o' for the accent colour and '-' for every other one, so two
// typed digits read "oo--". Dots are numbered from 1, not from 0.
QString dotColours(const Dots& dots) {
    QString shown;
    for (int n = 1; n <= Dots::count; ++n)
        shown += dots.dotColor(n) == AppColors::accent ? QLatin1Char('o') : QLatin1Char('-');
    return shown;
}

class PinPageTest : public ::testing::Test {
protected:
    explicit PinPageTest(const QString& pin = QStringLiteral("2468")) : page(pin, nullptr) {
        page.resize(400, 720);
        page.show();
    }
    PinPage page;
};
} // namespace

TEST_F(PinPageTest, DigitsFillTheDotsAndDeleteTakesTheLastBack) {
    // In "123<" three digits fill three dots and the delete key takes the 3 back, which leaves
    // "12" and "oo--". The rows "<" and "1<<" press delete on an empty entry, which must change
    // nothing.
    const struct {
        QString keys;
        QString typed;
        QString dots;
    } cases[] = {
        {"", "", "----"},  {"1", "1", "o---"},  {"123<", "12", "oo--"},
        {"<", "", "----"}, {"1<<", "", "----"}, {"135", "135", "ooo-"},
    };
    for (const auto& c : cases) {
        // One page serves all the cases, so what the previous one typed has to go first.
        page.clear();
        press(page, c.keys);
        EXPECT_EQ(page.typed(), c.typed) << c.keys.toStdString();
        EXPECT_EQ(dotColours(*page.dots()), c.dots) << c.keys.toStdString();
        // dotColours only tells the accent colour from the rest. The exact grey of an empty dot is
        // checked here, on the fourth dot, which no case fills.
        EXPECT_EQ(page.dots()->dotColor(4),
                  c.typed.size() >= 4 ? AppColors::accent : MaterialColors::grey500);
    }
}

TEST_F(PinPageTest, AWrongPinShakesTheLockThenClearsEverythingTypedMeanwhile) {
    press(page, QStringLiteral("1357"));
    EXPECT_EQ(dotColours(*page.dots()), QStringLiteral("oooo"))
        << "the fourth dot shows while the lock shakes";
    bool shook = false;
    // The lock is displaced only for moments, so the offset is polled until it is caught away from
    // zero. The assignment inside the condition keeps the last answer for the check below.
    processEventsUntil([&] { return (shook = page.lockIcon()->shakeOffset() != 0); }, 300ms);
    EXPECT_TRUE(shook);
    press(page, QStringLiteral("2")); // a fifth digit: no second check
    EXPECT_EQ(page.typed(), QStringLiteral("13572"));

    // The entry is emptied when the shake ends, and the fifth digit typed during it goes as well.
    ASSERT_TRUE(processEventsUntil([&] { return page.typed().isEmpty(); }));
    EXPECT_EQ(dotColours(*page.dots()), QStringLiteral("----"));
    EXPECT_EQ(page.lockIcon()->shakeOffset(), 0);
    EXPECT_EQ(page.lockIcon()->color(), QColor(Qt::white));
}

TEST(PinPageExpected, APinThatIsAbsentOrNotFourLongNeverMatches) {
    // "1234" is the beginning of "12345" and itself begins with "123", so a comparison of only the
    // shared part would wrongly match. The first two entries cover a PIN that is null and one that
    // is empty.
    for (const QString& expected :
         {QString(), QStringLiteral(""), QStringLiteral("12345"), QStringLiteral("123")}) {
        PinPage page(expected, nullptr);
        page.show();
        press(page, QStringLiteral("1234"));
        EXPECT_FALSE(page.validatePin());
        ASSERT_TRUE(processEventsUntil([&] { return page.typed().isEmpty(); })) << expected.toStdString();
        EXPECT_EQ(page.lockIcon()->color(), QColor(Qt::white));
    }
}

namespace {
class LoginTest : public ::testing::Test, protected CompanyPageFixture {
protected:
    // The company and the routes must be in place before the app is shown. The PIN page exists
    // only after the tap on the company row has led to the login route, so pin is filled last.
    void SetUp() override {
        addCompany(QStringLiteral("Alfa"), QStringLiteral("2468"), server.remoteHost());
        OVMApp::Routes routes = OVMApp::defaultRoutes();
        // The home page notes how the lock looked when it was asked for.
        routes.insert(QStringLiteral("/home"), [this] {
            // An invalid colour is noted if the PIN page has already gone by the time the home
            // page is built.
            lockWhenHomeOpened = pin ? pin->lockIcon()->color() : QColor();
            return std::make_unique<HomePage>();
        });
        show(400, 720, routes);
        logins = eventbus().listen<OnLoggedInEvent>(&context, [this](const OnLoggedInEvent&) { ++loggedIn; });
        tap(row(0));
        ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/login"); }));
        pin = qobject_cast<PinPage*>(app->currentPage());
        ASSERT_NE(pin, nullptr);
    }

    FakeErpServer server;
    QObject context;
    EventSubscription logins;
    int loggedIn = 0;
    // The app deletes the PIN page after a login, and the test waits for this pointer to turn
    // null.
    QPointer<PinPage> pin;
    QColor lockWhenHomeOpened;
};
} // namespace

TEST_F(LoginTest, TheRightPinTurnsTheLockOrangeThenLeavesOnlyTheHomePage) {
    // The ping is not awaited: the home page opens long before the server answers it.
    server.delay(QStringLiteral("/ping"), 20000);
    press(*pin, QStringLiteral("2468"));
    press(*pin, QStringLiteral("9")); // typed while the lock turns orange
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/login")) << "the animation runs first";

    ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/home"); }));
    EXPECT_EQ(lockWhenHomeOpened.rgb(), AppColors::accent.rgb());
    EXPECT_TRUE(qobject_cast<HomePage*>(app->currentPage()));
    EXPECT_EQ(app->depth(), 1) << "neither the PIN page nor the company selection is left to go back to";
    // Going back from the only page left must keep the app on the home page.
    app->pop();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/home"));
    EXPECT_TRUE(processEventsUntil([&] { return pin.isNull(); }));
    EXPECT_TRUE(processEventsUntil([&] { return loggedIn == 1; }));
    EXPECT_TRUE(processEventsUntil([&] { return !server.requestsAt(QStringLiteral("/ping")).empty(); }));
    // The count was already seen at 1. The extra time lets a second login event show up, should
    // the digit typed too many have caused one.
    processEventsFor(50ms);
    EXPECT_EQ(loggedIn, 1);
}

TEST_F(LoginTest, AWrongPinStaysOnThePinPageWithoutLoggingIn) {
    // Opening the company started the synchroniser, whose start-up steps ping the server once.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    // Taken once the synchroniser is ready, so its own ping is already in the count and any
    // further one would have to come from the wrong PIN.
    const size_t pings = server.requestsAt(QStringLiteral("/ping")).size();
    press(*pin, QStringLiteral("1111"));
    ASSERT_TRUE(processEventsUntil([&] { return pin->typed().isEmpty(); }));
    processEventsFor(50ms);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/login"));
    EXPECT_EQ(loggedIn, 0);
    EXPECT_EQ(server.requestsAt(QStringLiteral("/ping")).size(), pings);
    // A refused PIN must leave the page usable, so the right one still logs in afterwards.
    press(*pin, QStringLiteral("2468"));
    EXPECT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/home"); }));
}
