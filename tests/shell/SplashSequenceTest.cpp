/*
 * Runs the splash steps in two ways: awaited one by one on a bare widget, and inside a whole app
 * that moves from the splash route to the company page. A gate object holds one step open, so that
 * a test can look at the app in the middle of the sequence and then let it go on or take the
 * splash away first. The steps leave their results in the shared globals, and the gate and the
 * list of steps that ran are shared as well, so the fixture renews them for each test.
 */
#include "shell/SplashSequence.h"
#include "QtPrinters.h"
#include "core/AppPaths.h"
#include "core/Environment.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "shell/OVMApp.h"
#include "shell/SplashScreen.h"
#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QCoro/QCoroSignal>
#include <QSettings>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// What a step waits on until the test opens it. Its signal carries no private tag, which an awaited
// signal would receive as a null reference.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// A step that waits until the test opens the gate, and one that records that it ran.
Gate* gate = nullptr;
// Holds the test steps in the order they began. "gate" is added before the wait, so it shows that
// the step was reached, not that it has ended.
QStringList ran;

QCoro::Task<> waitForGate(QWidget&) {
    ran << QStringLiteral("gate");
    // A signal emitted before this wait begins is lost, so tests wait until "gate" is in the list
    // before they emit.
    co_await qCoro(gate, &Gate::opened);
}

QCoro::Task<> recordLast(QWidget&) {
    ran << QStringLiteral("last");
    co_return;
}

OVMApp::Routes gatedRoutes() {
    OVMApp::Routes routes;
    routes.insert(QStringLiteral("/splash"), [] {
        // The list is built anew for each splash. The two test steps go behind the standard ones,
        // so once "gate" is recorded the standard steps have had their turn.
        std::vector<SplashSequence::Step> steps = SplashSequence::standardSteps();
        steps.push_back(waitForGate);
        steps.push_back(recordLast);
        return std::make_unique<SplashScreen>(std::move(steps));
    });
    // Bare widgets do for these pages, as the tests look only at the route and the depth.
    for (const QString route : {"/company_select", "/home"})
        routes.insert(route, [] { return std::make_unique<QWidget>(); });
    return routes;
}

// The settings object writes its changes out when it is destroyed at the end of this function, so
// a reader that opens the file afterwards finds the id.
void storeDevelopmentDeviceId(const QString& id) {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("deployment/developmentDeviceId"), id);
}

class SplashSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        globals().resetForTests();
        ran.clear();
        gate = new Gate();
    }
    // Runs after the test's local app or splash is destroyed, so the gate outlives the step that
    // waits on it. The environment is put back because a test can end with DEV still set.
    void TearDown() override {
        delete gate;
        setEnvironment(Environment::PROD);
        globals().resetForTests();
    }

    bool onCompanyPage(const OVMApp& app) {
        return processEventsUntil([&app] { return app.currentRoute() == QStringLiteral("/company_select"); });
    }
};
} // namespace

TEST_F(SplashSequenceTest, ProductionStartGathersTheDeviceDataAndEndsOnTheCompanyPageAlone) {
    // A well-formed id is stored so that the empty deviceId below shows that it was passed over,
    // not that there was none.
    storeDevelopmentDeviceId(QStringLiteral("0123456789ABCDEF"));
    OVMApp app; // the standard routes, starting with the splash screen
    app.show();
    ASSERT_TRUE(onCompanyPage(app));

    // A depth of one means that the splash was replaced and does not lie beneath the company page.
    EXPECT_EQ(app.depth(), 1);
    EXPECT_EQ(globals().deviceId, QString()); // fixed later, when a company is chosen
    EXPECT_EQ(globals().computerName, QSysInfo::machineHostName());
    EXPECT_EQ(globals().version, QStringLiteral(ORVANE_VERSION));
    EXPECT_EQ(globals().buildNumber, QStringLiteral(ORVANE_BUILD_NUMBER));
    EXPECT_FALSE(globals().version.isEmpty());
    EXPECT_EQ(globals().devicePixelRatio, app.devicePixelRatioF());
}

TEST_F(SplashSequenceTest, DevelopmentRunsUseTheFixedDeviceId) {
    struct Case {
        Environment environment;
        std::optional<QString> stored;
        QString expected;
    };
    // The accepted id has sixteen hexadecimal digits. The second case ends in G, the third has
    // only fifteen characters, the fourth has nothing stored, and the last is well formed but runs
    // in PROD.
    const Case cases[] = {
        {Environment::DEV, QStringLiteral("0123456789abcdef"), QStringLiteral("0123456789abcdef")},
        {Environment::DEV, QStringLiteral("0123456789ABCDEG"), QString()},
        {Environment::DEV, QStringLiteral("0123456789ABCDE"), QString()},
        {Environment::DEV, std::nullopt, QString()},
        {Environment::PROD, QStringLiteral("0123456789abcdef"), QString()},
    };
    QWidget splash;
    for (const Case& each : cases) {
        // Without this the case with nothing stored would still read the fifteen characters of the
        // case before it.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).clear();
        if (each.stored)
            storeDevelopmentDeviceId(*each.stored);
        setEnvironment(each.environment);
        // Starting from a leftover value makes the empty results count: the steps have to clear
        // the id, not just leave it alone.
        globals().deviceId = QStringLiteral("stale");
        QCoro::waitFor(SplashSequence::readDeviceInfo(splash));
        QCoro::waitFor(SplashSequence::useDevelopmentDeviceId(splash));
        EXPECT_EQ(globals().deviceId, each.expected) << each.stored.value_or("none").toStdString();
    }
}

TEST_F(SplashSequenceTest, StoredDeviceIdIsTakenOnlyOutsideDevelopment) {
    storeDevelopmentDeviceId(QStringLiteral("0123456789abcdef"));
    QWidget splash;
    // PROD must come first, because its pass stores the id that the DEV pass then has to ignore.
    for (const Environment each : {Environment::PROD, Environment::DEV}) {
        setEnvironment(each);
        for (const auto& step : SplashSequence::standardSteps())
            QCoro::waitFor(step(splash));
        if (each == Environment::PROD) {
            EXPECT_EQ(globals().deviceId, QString()) << "nothing stored yet";
            ASSERT_TRUE(PrefManager::_changeDeviceId(QStringLiteral("stored-id")));
            // Only this step is repeated, since the full pass above ran before the id was stored.
            QCoro::waitFor(SplashSequence::useStoredDeviceId(splash));
            EXPECT_EQ(globals().deviceId, QStringLiteral("stored-id"));
        } else {
            EXPECT_EQ(globals().deviceId, QStringLiteral("0123456789abcdef")) << "the stored id is ignored";
        }
    }
}

TEST_F(SplashSequenceTest, LaterStepsRunInOrderAndAreAwaitedBeforeTheCompanyPage) {
    OVMApp app(gatedRoutes());
    EXPECT_TRUE(processEventsUntil([] { return ran == QStringList{"gate"}; }));
    // Gives a sequence that does not await its steps time to record "last" or to leave the splash
    // route.
    processEventsFor(50ms);
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/splash"));
    EXPECT_FALSE(globals().computerName.isEmpty()); // the standard steps ran first

    Q_EMIT gate->opened();
    ASSERT_TRUE(onCompanyPage(app));
    EXPECT_EQ(ran, (QStringList{"gate", "last"}));
    EXPECT_EQ(app.depth(), 1);
}

TEST_F(SplashSequenceTest, StopsWhenTheSplashScreenIsGone) {
    OVMApp app(gatedRoutes());
    EXPECT_TRUE(processEventsUntil([] { return ran == QStringList{"gate"}; }));
    // Takes the splash away while its step is still waiting, so the signal below arrives with no
    // splash left to serve.
    QCoro::waitFor(app.replaceAllNamed(QStringLiteral("/home")));

    Q_EMIT gate->opened();
    // That something does not happen cannot be waited for, so a fixed time passes before checking
    // that "last" was not added and the route did not change.
    processEventsFor(300ms);
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/home"));
    EXPECT_EQ(ran, QStringList{"gate"});
}

TEST_F(SplashSequenceTest, SplashIsBlueGreyWithACentredAccentProgressIndicator) {
    // The gate stays closed in this test, so the sequence cannot move on while the picture is
    // taken.
    std::vector<SplashSequence::Step> steps{waitForGate};
    SplashScreen splash(std::move(steps));
    splash.resize(400, 300);
    splash.show();
    processEventsFor(300ms);

    const QImage picture = splash.grab().toImage();
    EXPECT_EQ(picture.pixelColor(2, 2), AppColors::primary);
    EXPECT_EQ(picture.pixelColor(397, 297), AppColors::primary);
    EXPECT_EQ(splash.progressIndicator()->geometry().center(), splash.rect().center());
    EXPECT_EQ(splash.progressIndicator()->color(), AppColors::accent);

    // One exact match anywhere in the indicator is enough, as pixels blended at the edges differ
    // from the accent colour. QRect's right and bottom are inclusive, hence the <= in both loops.
    const QRect indicator = splash.progressIndicator()->geometry();
    bool accentDrawn = false;
    for (int x = indicator.left(); x <= indicator.right(); ++x)
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            accentDrawn = accentDrawn || picture.pixelColor(x, y) == AppColors::accent;
    EXPECT_TRUE(accentDrawn);
}

#include "SplashSequenceTest.moc"
