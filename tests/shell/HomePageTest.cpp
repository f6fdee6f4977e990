/*
 * Drives the home page the way a user does: data update, page changes, settings, drawer, quitting
 * and keyboard focus. The rights given to openParams() decide which entries the grid and drawer
 * offer; runCommand() or tapDrawerRow() then starts an action. Much of the work ends in later
 * turns of the event loop, so the tests wait for a route, a title, a dialog or the drawer's state.
 * The fake server's request log shows what an update asked for. The event bus outlives a single
 * test, so passes asked for by earlier pages have to be waited out or filtered.
 */
#include "DialogDriver.h"
#include "HomePageFixture.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "shell/AppBarScreen.h"
#include "shell/DrawerMenuRow.h"
#include "shell/HomeGridCell.h"
#include "shell/HomeGridWidget.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawer.h"
#include "shell/PageProvider.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "shell/ScaffoldBloc.h"
#include "shell/SettingsPage.h"
#include "support/TestEnvironment.h"
#include "support/ui/FocusContrast.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/AppColors.h"
#include "widgets/WaitingDialog.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Shared by answerUpdate() and the failed update, so that both look for the same text.
const QString done = QStringLiteral("Dati aggiornati ricevuti con successo");

class HomePageTest : public ::testing::Test, protected HomePageFixture {
protected:
    // The default argument lets TEST_F build the fixture without arguments, while the first-run
    // fixture passes its own options.
    explicit HomePageTest(Options options = {}) : HomePageFixture(options) {}

    // Skips the drawer and the grid and hands the command straight to the navigation. The result
    // is dropped, as the tests look at the effects. The home page must be current.
    void runCommand(DrawerCommand command) {
        static_cast<void>(home()->navigation().executeCommand(command));
    }
    // The visible alert showing the text, or null.
    static AlertDialog* alertShowing(const QString& text) {
        // Null also when the visible alert shows another text, so this can serve as a wait
        // condition while one dialog follows another.
        auto* alert = DialogDriver::visible<AlertDialog>();
        return alert && DialogDriver::shownTexts(alert).contains(text) ? alert : nullptr;
    }
    // Taps the drawer row of the title.
    void tapDrawerRow(const QString& title) {
        // Opens the drawer itself. A title that no row has taps nothing, and the test then fails
        // at its next check.
        auto* drawer = openDrawer();
        for (DrawerMenuRow* row : drawer->rows())
            if (row->item().title == title)
                QTest::mouseClick(row, Qt::LeftButton);
    }
    // Answers the update question and waits for the done dialog, which it closes.
    bool answerUpdate(const QString& caption) {
        // Returns false at the first stage that does not come: the question, the done dialog, its
        // single OK button, its closing. The caption must be one that starts an update, because
        // "CHIUDI" is never followed by a done dialog.
        AlertDialog* question = nullptr;
        if (!processEventsUntil([&] {
                return (question = alertShowing(QStringLiteral("Confermi la sincronizzazione dei dati?")));
            }))
            return false;
        DialogDriver::clickButton(question, caption);
        AlertDialog* finished = nullptr;
        // The longer limit covers the download and the taking over of the data.
        if (!processEventsUntil([&] { return (finished = alertShowing(done)); }, 10s))
            return false;
        if (DialogDriver::captions(finished) != QStringList{QStringLiteral("OK")})
            return false;
        DialogDriver::clickButton(finished, QStringLiteral("OK"));
        return processEventsUntil([] { return !DialogDriver::visible<AlertDialog>(); });
    }

    // The database downloads of the data update; a stock refresh of the synchroniser may run too,
    // started by a page that an earlier test left (the home page asks for a pass a second after opening).
    std::vector<FakeErpServer::Request> updateDownloads() const {
        std::vector<FakeErpServer::Request> downloads = server.requestsAt(QStringLiteral("/db/get"));
        // A request without the parameter gives an empty string here and is kept; only those with
        // backgroundSync=true are dropped.
        std::erase_if(downloads, [](const FakeErpServer::Request& request) {
            return request.query.queryItemValue(QStringLiteral("backgroundSync")) == QStringLiteral("true");
        });
        return downloads;
    }

    // The context given to listen(). As a member it outlives the subscriptions, which are locals
    // of the test bodies.
    QObject context;
};

class FirstRunHomePageTest : public HomePageTest {
protected:
    // With firstRun set the base fixture leaves PrefManager alone, so the first-run mark is still
    // there when the test starts.
    FirstRunHomePageTest() : HomePageTest({.firstRun = true}) {}
};
} // namespace

TEST_F(HomePageTest, RightsDownloadedWithAnUpdateShowTheirItemsInGridAndDrawer) {
    // Without rights only the fixed entries are left. The 5 stored here is the version that the
    // update request has to carry.
    openParams({}, {{"syncVersion", 5}});
    show();
    EXPECT_EQ(gridTitles(), QStringList({"Aggiornamento dati", "Impostazioni"}));
    openDrawer();
    EXPECT_EQ(drawerTitles(), QStringList({"Home", "-", "Aggiornamento dati", "Impostazioni", "Esci"}));

    serveParams({{"rubrica", true}, {"articoli", true}, {"clienti", 1}});
    tapDrawerRow(QStringLiteral("Aggiornamento dati"));
    EXPECT_FALSE(scaffold()->isDrawerOpen()) << "a tap closes the drawer";
    ASSERT_TRUE(answerUpdate(QStringLiteral("AGGIORNA")));
    ASSERT_EQ(server.requestsAt(QStringLiteral("/db/get")).size(), 1u);
    EXPECT_EQ(server.requestsAt(QStringLiteral("/db/get")).front().query.queryItemValue("syncVersion"), "5")
        << "AGGIORNA asks only the changes";

    // The new rights reach the grid some turns after the done dialog has closed, hence the wait.
    EXPECT_TRUE(processEventsUntil([&] {
        return gridTitles() ==
               QStringList({"Rubrica", "Articoli", "Clienti", "Aggiornamento dati", "Impostazioni"});
    })) << gridTitles().join(", ").toStdString();
    // The tap closed the drawer, so it is opened again to read its new rows.
    openDrawer();
    EXPECT_EQ(drawerTitles(), QStringList({"Home", "Rubrica", "Articoli", "Clienti", "-",
                                           "Aggiornamento dati", "Impostazioni", "Esci"}));
}

TEST_F(HomePageTest, TotaleDownloadsEverythingAndChiudiNothing) {
    openParams({}, {{"syncVersion", 9}});
    serveParams({});
    show();
    runCommand(DrawerCommand::COMMAND_SYNCDATA);
    AlertDialog* question = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()); }));
    DialogDriver::clickButton(question, QStringLiteral("CHIUDI"));
    // There is no event to wait for when nothing should happen, so a fixed time passes before the
    // requests are counted.
    processEventsFor(200ms);
    EXPECT_TRUE(updateDownloads().empty());

    runCommand(DrawerCommand::COMMAND_SYNCDATA);
    ASSERT_TRUE(answerUpdate(QStringLiteral("TOTALE")));
    ASSERT_EQ(updateDownloads().size(), 1u);
    // The local version is 9, yet the full download sends 0.
    EXPECT_EQ(updateDownloads().front().query.queryItemValue("syncVersion"), "0");
}

TEST_F(HomePageTest, AFailedUpdateShowsNoDoneDialog) {
    openParams({});
    server.failWithStatus(QStringLiteral("/db/get"), 500);
    show();
    runCommand(DrawerCommand::COMMAND_SYNCDATA);
    AlertDialog* question = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()); }));
    DialogDriver::clickButton(question, QStringLiteral("AGGIORNA"));
    // The request is awaited first. Before it the waiting dialog may not be up yet, and the wait
    // for its absence would end at once.
    ASSERT_TRUE(processEventsUntil([&] { return !server.requestsAt(QStringLiteral("/db/get")).empty(); }));
    ASSERT_TRUE(processEventsUntil([] { return !DialogDriver::visible<WaitingDialog>(); }, 10s));
    // Gives a done dialog that should not come the time to show.
    processEventsFor(200ms);
    EXPECT_EQ(alertShowing(done), nullptr);
}

TEST_F(HomePageTest, QuitLeavesOnlyTheCompanySelection) {
    openParams({});
    show();
    int loggedOut = 0;
    // Subscribed before the tap, so that the event cannot be missed.
    EventSubscription logout =
        eventbus().listen<OnLoggedOutEvent>(&context, [&loggedOut](const OnLoggedOutEvent&) { ++loggedOut; });
    tapDrawerRow(QStringLiteral("Esci"));
    ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/company_select"); }));
    EXPECT_EQ(app->depth(), 1);
    // The company selection is the only page left, so pop() has nothing to go back to and must
    // leave it in place.
    app->pop();
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/company_select"));
    EXPECT_FALSE(Params::current());
    EXPECT_TRUE(processEventsUntil([&] { return loggedOut == 1; }));
}

TEST_F(HomePageTest, APageCommandSwitchesTheScreenWhichSetsTheAppBar) {
    openParams({{"articoli", true}});
    show();
    EXPECT_TRUE(processEventsUntil([&] { return appBarTitle() == AppBarScreen::defaultTitle; }));
    // A QPointer turns null when its widget is deleted, which is how the test sees that the old
    // screen is gone.
    QPointer<QWidget> homeScreen = scaffold()->body();

    runCommand(DrawerCommand::COMMAND_ARTICOLI);
    EXPECT_TRUE(processEventsUntil([&] { return appBarTitle() == QStringLiteral("Articoli"); }));
    EXPECT_FALSE(homeScreen) << "the screen shown before is discarded";
    QPointer<QWidget> articoli = scaffold()->body();
    EXPECT_EQ(articoli, home()->navigation().pageProvider().currentFragment());

    runCommand(DrawerCommand::COMMAND_ARTICOLI);
    processEventsFor(50ms);
    EXPECT_EQ(scaffold()->body(), articoli) << "the same page keeps its screen";

    runCommand(DrawerCommand::COMMAND_HOME);
    // grid() is null while another screen is the body, so this waits for the home screen to be
    // back.
    EXPECT_TRUE(processEventsUntil([&] { return grid() != nullptr; }));
    // The home screen sets its title once shown, which may come a turn after its grid.
    EXPECT_TRUE(processEventsUntil([&] { return appBarTitle() == AppBarScreen::defaultTitle; }))
        << appBarTitle().toStdString();
}

TEST_F(HomePageTest, ASwitchRemovesTheTabBarAtOnce) {
    openParams({{"statistiche", true}});
    show();
    runCommand(DrawerCommand::COMMAND_ANALISI_PERIODICA);
    // Held in a QPointer to see its deletion. The bar has no parent yet; it gets its place through
    // the bloc.
    QPointer<QTabBar> tabs = new QTabBar();
    home()->scaffoldBloc().appBarBottom(tabs);
    processEventsFor(20ms);
    ASSERT_TRUE(tabs && tabs->isVisible());
    runCommand(DrawerCommand::COMMAND_HOME);
    // Read without a wait: the bloc must have dropped the bar as soon as the command returns. The
    // widget itself may be deleted some turns later.
    EXPECT_EQ(home()->scaffoldBloc().provider().bottom, nullptr);
    EXPECT_TRUE(processEventsUntil([&] { return !tabs; }));
}

TEST_F(FirstRunHomePageTest, OnlyTheFirstHomePageOpensTheDrawerByItself) {
    openParams({});
    ASSERT_TRUE(PrefManager::firstRun());
    show();
    // The drawer does not open together with the page but a little later, and by then the
    // first-run mark has been cleared.
    EXPECT_FALSE(scaffold()->isDrawerOpen());
    EXPECT_TRUE(processEventsUntil([&] { return scaffold()->isDrawerOpen(); }, 2s));
    EXPECT_FALSE(PrefManager::firstRun());

    // The first root view goes before the second is built, so the second show() is a later opening
    // on a device that has already had its first.
    app.reset();
    show();
    processEventsFor(600ms);
    EXPECT_FALSE(scaffold()->isDrawerOpen());
}

TEST_F(HomePageTest, EveryOpeningAsksForASyncPassOneSecondLater) {
    openParams({});
    processEventsFor(1100ms); // the passes that the home pages of earlier tests asked for
    int passes = 0;
    // Subscribed only after that wait, so the counter sees this page's pass alone: 0 after 500 ms,
    // then 1 within the next two seconds.
    EventSubscription sync =
        eventbus().listen<ForceSync>(&context, [&passes](const ForceSync&) { ++passes; });
    show();
    processEventsFor(500ms);
    EXPECT_EQ(passes, 0);
    app.reset(); // also when the page is gone by then
    EXPECT_TRUE(processEventsUntil([&] { return passes == 1; }, 2s));
}

TEST_F(HomePageTest, SettingsOpenOverTheHomePageAndCloseBackToTheSameScreen) {
    openParams({{"articoli", true}});
    show();
    runCommand(DrawerCommand::COMMAND_ARTICOLI);
    QPointer<QWidget> articoli = home()->navigation().pageProvider().currentFragment();
    ASSERT_TRUE(processEventsUntil([&] { return scaffold()->body() == articoli; }));
    // Kept to compare identity: closing the settings must uncover this very page with its screen,
    // not a newly built one.
    HomePage* page = home();
    runCommand(DrawerCommand::COMMAND_SETTINGS);
    ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/settings"); }));
    EXPECT_EQ(app->depth(), 2);
    app->pop();
    EXPECT_EQ(app->currentPage(), page);
    EXPECT_TRUE(articoli);
    EXPECT_EQ(page->scaffold()->body(), articoli);
}

TEST_F(HomePageTest, TheSettingsPageHasItsAppBarAndGoesBackWithTheBackControlOrEscape) {
    openParams({});
    show();
    HomePage* page = home();
    // Both ways back run in one test. The depth of 1 at the end of a round is the state the next
    // one starts from, and each round looks up its own settings page.
    for (const bool byKey : {false, true}) {
        runCommand(DrawerCommand::COMMAND_SETTINGS);
        ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/settings"); }));
        auto* settings = qobject_cast<SettingsPage*>(app->currentPage());
        ASSERT_NE(settings, nullptr);
        EXPECT_TRUE(processEventsUntil(
            [&] { return appBarTitleOf(settings->scaffold()) == QStringLiteral("Impostazioni"); }));
        auto* back = settings->scaffold()->appBar()->findChild<QToolButton*>(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->isVisible());
        if (byKey)
            QTest::keyClick(app->focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_TRUE(processEventsUntil([&] { return app->currentPage() == page; })) << "by key " << byKey;
        EXPECT_EQ(app->depth(), 1);
    }
}

TEST_F(HomePageTest, TheDrawerToggleEventOpensAndClosesTheDrawer) {
    openParams({});
    show();
    eventbus().fire(MainDrawerShowHideEvent{});
    EXPECT_TRUE(processEventsUntil([&] { return scaffold()->isDrawerOpen(); }));
    // Taken while the drawer is open, since the scaffold no longer gives it once it has been
    // discarded.
    QPointer<QWidget> drawer = scaffold()->drawer();
    eventbus().fire(MainDrawerShowHideEvent{});
    EXPECT_TRUE(processEventsUntil([&] { return !scaffold()->isDrawerOpen() && !drawer; }))
        << "a closed drawer is discarded";
}

TEST_F(HomePageTest, APageChosenInTheDrawerTakesTheKeyboardWithNoChanceControlMarked) {
    openParams({{"clienti", 2}});
    // Inserted before the page opens, so that the customer list has a row when it loads.
    local.insert(QStringLiteral("ClientiFornitori"), {{"fullKey", "C00001"},
                                                      {"flagCF", "C"},
                                                      {"codice", "00001"},
                                                      {"ragSociale", "Alfa Srl"},
                                                      {"enabled", -1},
                                                      {"tipoAnagrafica", "N"}});
    show();
    tapDrawerRow(QStringLiteral("Clienti"));
    ASSERT_TRUE(processEventsUntil([&] { return appBarTitle() == QStringLiteral("Clienti"); }));
    ASSERT_TRUE(processEventsUntil([&] { return !scaffold()->isDrawerOpen(); }));
    processEventsFor(400ms); // slid out, the list loaded
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    // The focus must have moved into the new screen and not stayed in the drawer or the app bar.
    EXPECT_TRUE(scaffold()->body()->isAncestorOf(focused))
        << focused->metaObject()->className() << " " << focused->objectName().toStdString();
    EXPECT_NE(focused->objectName(), QStringLiteral("fab")) << "Space or Return would open a new record";
    // The ring may not exist at all, which is as good as hidden: the page was chosen with the
    // mouse.
    auto* ring = scaffold()->window()->findChild<QWidget*>(QStringLiteral("focusRing"));
    EXPECT_FALSE(ring && ring->isVisible()) << "no Tab was pressed";
}

// The menu button, reached with Tab and pressed with Return, opens the drawer; once Escape has closed it the
// button holds the keyboard again and shows it with the focus ring, standing out from the bar all round.
TEST_F(HomePageTest, TheMenuButtonShowsTheFocusRingAgainAfterTheDrawerCloses) {
    openParams({});
    show();
    // focusWidget() is null unless a window of the application is active, and the Tab walk depends
    // on it.
    QApplication::setActiveWindow(app.get());
    QToolButton* button = scaffold()->appBar()->drawerButton();
    ASSERT_TRUE(UserDriver::tabTo([button](const QWidget* focused) { return focused == button; }));
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return scaffold()->isDrawerOpen(); }));
    // Lets the drawer finish sliding in before Escape closes it again.
    processEventsFor(400ms);
    UserDriver::press(Qt::Key_Escape);
    // Waits until the drawer is discarded as well as closed, so the focus is checked after it has
    // gone.
    ASSERT_TRUE(processEventsUntil([&] { return !scaffold()->isDrawerOpen() && !scaffold()->drawer(); }));
    processEventsFor(50ms);
    ASSERT_EQ(QApplication::focusWidget(), button);
    // Saved before the contrast checks, so the picture is there when one of them fails.
    saveScreenshot(app.get(), QStringLiteral("menu-button-after-drawer"));
    // Each value has to reach 3.0 by itself; a strong one does not make up for a weak one.
    for (const double highest : edgeContrasts(scaffold()->appBar(), button, AppColors::primary))
        EXPECT_GE(highest, 3.0);
}
