/*
 * Works the navigation drawer inside the home page: brand mark, warehouse choice, network address,
 * menu rows and keyboard. A test sets rights and parameters with openParams, shows the page, opens
 * the drawer and acts on it by mouse or key. The effects are read from the drawer itself, from the
 * globals, Params and preferences, and from counted events; those that may come late are awaited
 * with processEventsUntil.
 */
#include "HomePageFixture.h"

#include "core/AppEvents.h"
#include "core/DeploymentSettings.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "shell/BrandMarkSwitch.h"
#include "shell/DrawerMenuRow.h"
#include "shell/HomePage.h"
#include "shell/MagazzinoPicker.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawer.h"
#include "shell/PageProvider.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/CircularProgressIndicator.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class OVMDrawerTest : public ::testing::Test, protected HomePageFixture {
protected:
    explicit OVMDrawerTest(Options options = {}) : HomePageFixture(options) {}
    // The globals outlive the test. If an assertion ended it while the flag was on, the update row
    // would be busy in the next test too.
    ~OVMDrawerTest() override { globals().setBackgroundSyncRunning(false); }

    // Subscribes to events of type E and returns the index to pass to count: 0 for the first call
    // in a test, 1 for the second. The handler shares ownership of its number, so the number stays
    // valid when the vector grows.
    template <typename E> int countOf() {
        auto counter = std::make_shared<int>(0);
        m_subscriptions.push_back(eventbus().listen<E>(&context, [counter](const E&) { ++*counter; }));
        m_counters.push_back(counter);
        return static_cast<int>(m_counters.size()) - 1;
    }
    int count(int counter) const { return *m_counters[counter]; }
    // Gives null when the menu has no row with that title, which some tests expect; with equal
    // titles the first row wins.
    DrawerMenuRow* row(OVMDrawer* drawer, const QString& title) const {
        for (DrawerMenuRow* candidate : drawer->rows())
            if (candidate->item().title == title)
                return candidate;
        return nullptr;
    }

    // Declared before the subscriptions so that it outlives them, as members are destroyed in
    // reverse order.
    QObject context;

private:
    std::vector<EventSubscription> m_subscriptions;
    std::vector<std::shared_ptr<int>> m_counters;
};

class OVMDrawerWithLocalHostTest : public OVMDrawerTest {
protected:
    // The options are fixed when the fixture is constructed, so tests that need a company with a
    // local host get a class of their own.
    OVMDrawerWithLocalHostTest() : OVMDrawerTest({.localHost = true}) {}
};
} // namespace

TEST_F(OVMDrawerTest, TheBrandMarkTogglesShowExtraBothWays) {
    // The first map holds the rights and the second the other parameters.
    openParams({}, {{"aziendaName", "Rossi Spa"}});
    show();
    const int changes = countOf<ShowExtraChanged>();
    OVMDrawer* drawer = openDrawer();
    EXPECT_EQ(drawer->companyName()->text(), QStringLiteral("Rossi Spa"));
    QTest::mouseClick(drawer->brandMark(), Qt::LeftButton);
    // The flag must have changed when the click returns, while the event and the opacity of the
    // grey mark are waited for: 1 when extras are shown, 0 when they are not.
    EXPECT_TRUE(globals().showExtra);
    EXPECT_TRUE(
        processEventsUntil([&] { return count(changes) == 1 && drawer->brandMark()->greyOpacity() == 1; }));
    QTest::mouseClick(drawer->brandMark(), Qt::LeftButton);
    EXPECT_FALSE(globals().showExtra);
    EXPECT_TRUE(
        processEventsUntil([&] { return count(changes) == 2 && drawer->brandMark()->greyOpacity() == 0; }));
}

TEST_F(OVMDrawerTest, ChoosingAWarehouseMakesItCurrent) {
    // The code order, 01 then 02, is the reverse of the order by description, so the checks below
    // can tell which one the picker uses.
    local.insert(QStringLiteral("Magazzini"), {{"codice", "01"}, {"descrizione", "Sede"}});
    local.insert(QStringLiteral("Magazzini"), {{"codice", "02"}, {"descrizione", "Filiale"}});
    openParams({{"articoli_saldimag", true}}, {{"magazzinoDef", "01"}});
    show();
    const int changes = countOf<CurrentMagazzinoChangedEvent>();
    OVMDrawer* drawer = openDrawer();
    // The right articoli_saldimag puts the picker where the caption would be;
    // WithoutTheRightThePoweredByCaptionShows checks the opposite case.
    ASSERT_NE(drawer->magazzinoPicker(), nullptr);
    EXPECT_EQ(drawer->aboutUs(), nullptr);
    QComboBox* combo = drawer->magazzinoPicker()->combo();
    ASSERT_TRUE(processEventsUntil([&] { return combo->isVisible(); }));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Filiale")) << "ordered by description";
    EXPECT_EQ(combo->currentData().toString(), QStringLiteral("01")) << "the default warehouse first";

    combo->setFocus();
    // The default sits at index 1, so one Up reaches index 0. A key press also makes the combo
    // emit activated, as a person's choice does, which setCurrentIndex would not.
    QTest::keyClick(combo, Qt::Key_Up); // from "Sede" to "Filiale"
    EXPECT_TRUE(processEventsUntil([&] { return count(changes) == 1; }));
    EXPECT_EQ(Params::current()->currentMagazzino, QStringLiteral("02"));
    // The same combo pointer is read again here, so the redraw must keep this widget and not
    // replace it.
    EXPECT_TRUE(processEventsUntil([&] { return combo->isVisible() && combo->currentData() == "02"; }))
        << "the drawer redraws with the new choice";
}

TEST_F(OVMDrawerTest, WithoutWarehousesThePickerSaysSo) {
    openParams({{"articoli_saldimag", true}});
    show();
    OVMDrawer* drawer = openDrawer();
    EXPECT_TRUE(processEventsUntil(
        [&] { return drawer->magazzinoPicker()->message() == QStringLiteral("Nessun magazzino"); }));
}

TEST_F(OVMDrawerTest, WithoutTheRightThePoweredByCaptionShows) {
    openParams({});
    show();
    OVMDrawer* drawer = openDrawer();
    EXPECT_EQ(drawer->magazzinoPicker(), nullptr);
    ASSERT_NE(drawer->aboutUs(), nullptr);
    const QString web = DeploymentSettings::makerWebAddress();
    // The address may be empty in the deployment settings; the caption is then empty too, without
    // a bare "powered by " in front of nothing.
    EXPECT_EQ(drawer->aboutUs()->text(), web.isEmpty() ? QString() : QStringLiteral("powered by ") + web);
}

TEST_F(OVMDrawerTest, ACompanyWithoutALocalHostAlwaysShowsTheRemoteAddress) {
    openParams({});
    // A failed connection is what flips the indicator for a company with a local host, so it is
    // provoked here to show that it has no such effect without one.
    server.setRefusingConnections(true);
    show();
    OVMDrawer* drawer = openDrawer();
    EXPECT_FALSE(drawer->showsLocal());
    QTest::mouseClick(drawer->networkButton(), Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed time
    // in which a wrong flip would show.
    processEventsFor(300ms);
    EXPECT_FALSE(drawer->showsLocal());
}

TEST_F(OVMDrawerWithLocalHostTest, AFailedPingFlipsTheAddressIndicator) {
    openParams({});
    show();
    OVMDrawer* drawer = openDrawer();
    ASSERT_FALSE(drawer->showsLocal());
    // The ping is made to fail only after the indicator was seen on the remote address, so the
    // change can be put down to the click. The new choice must also reach the preferences, not
    // just the drawer.
    server.dropConnection(QStringLiteral("/ping"));
    QTest::mouseClick(drawer->networkButton(), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return drawer->showsLocal(); }, 5s));
    EXPECT_TRUE(PrefManager::useLocalUrl());
}

TEST_F(OVMDrawerTest, ABusyRowShowsItsRingAndIgnoresTaps) {
    openParams({});
    show();
    OVMDrawer* drawer = openDrawer();
    DrawerMenuRow* update = row(drawer, QStringLiteral("Aggiornamento dati"));
    ASSERT_NE(update, nullptr);
    globals().setBackgroundSyncRunning(true);
    // No events are processed after the flag is set, so the row has to follow it at once.
    EXPECT_TRUE(update->ring()->isVisible());
    EXPECT_EQ(update->ring()->size(), QSize(18, 18));
    // A tap on a free row closes the drawer, as the next test checks, so a drawer that is still
    // open shows that this one had no effect.
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_TRUE(scaffold()->isDrawerOpen()) << "the tap was ignored";
    globals().setBackgroundSyncRunning(false);
    EXPECT_FALSE(update->ring()->isVisible());
    EXPECT_TRUE(update->isEnabled());
}

TEST_F(OVMDrawerTest, ARowTapClosesTheDrawerAndShowsThePage) {
    openParams({{"documenti", true}});
    show();
    OVMDrawer* drawer = openDrawer();
    QTest::mouseClick(row(drawer, QStringLiteral("Documenti")), Qt::LeftButton);
    EXPECT_FALSE(scaffold()->isDrawerOpen());
    EXPECT_EQ(home()->navigation().pageProvider().currentPage(), NavigationHomePage::PAGE_DOCUMENTI);
}

TEST_F(OVMDrawerTest, BackClosesTheDrawerAndLeavesThePageAsItWas) {
    openParams({{"documenti", true}});
    show();
    const auto page = home()->navigation().pageProvider().currentPage();
    openDrawer();
    // The key goes to whichever widget has the focus after opening, because closing must work from
    // there without a click first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(scaffold()->isDrawerOpen());
    EXPECT_EQ(home()->navigation().pageProvider().currentPage(), page);
}

TEST_F(OVMDrawerTest, ASettingsChangeRebuildsTheMenu) {
    openParams({{"articoli_labels_print", true}});
    show();
    OVMDrawer* drawer = openDrawer();
    // The right alone gives no row while no label printer is chosen. Choosing one must add the row
    // to the drawer that is already open.
    EXPECT_EQ(row(drawer, QStringLiteral("Etichette")), nullptr);
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    EXPECT_TRUE(processEventsUntil([&] { return row(drawer, QStringLiteral("Etichette")) != nullptr; }));
}

// A person works the drawer from the keyboard alone: Space on ☰ opens it on the row of the page in front,
// Tab and Shift+Tab go round the drawer's own controls and never reach the list behind it, Down and Up go
// round the rows, Return opens the row's page; Escape from a row closes the drawer and the keyboard is
// back where it was.
TEST_F(OVMDrawerTest, TheOpenDrawerHoldsTheKeyboard) {
    // Two warehouses give the header a real choice, so an arrow key that landed on it by mistake
    // would change the current warehouse and be noticed at the end.
    local.insert(QStringLiteral("Magazzini"), {{"codice", "01"}, {"descrizione", "Sede"}});
    local.insert(QStringLiteral("Magazzini"), {{"codice", "02"}, {"descrizione", "Filiale"}});
    openParams({{"documenti", true}, {"rilevazioni", true}, {"clienti", 2}, {"articoli_saldimag", true}},
               {{"magazzinoDef", "01"}});
    show();
    // QApplication::focusWidget gives null while no window of the application is active, so the
    // focus checks need this first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    // The result of the command is dropped on purpose; the title in the app bar tells when the
    // page is in front.
    static_cast<void>(home()->navigation().executeCommand(DrawerCommand::COMMAND_DOCUMENTI));
    ASSERT_TRUE(processEventsUntil([&] { return appBarTitle() == QStringLiteral("Documenti"); }));
    QWidget* menu = scaffold()->appBar()->drawerButton();
    const auto openByKeys = [&] {
        ASSERT_TRUE(UserDriver::tabTo([menu](const QWidget* w) { return w == menu; }));
        UserDriver::press(Qt::Key_Space);
        // The left edge at 0 means the drawer is fully in view; keys are pressed only from then
        // on.
        ASSERT_TRUE(
            processEventsUntil([&] { return scaffold()->drawer() && scaffold()->drawer()->x() == 0; }));
    };
    // Null when the focus is on something other than a row, so it is asserted before the item is
    // read.
    const auto focusedRow = [] {
        return qobject_cast<DrawerMenuRow*>(QApplication::focusWidget());
    };

    openByKeys();
    auto* drawer = qobject_cast<OVMDrawer*>(scaffold()->drawer());
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(focusedRow()->item().title, QStringLiteral("Documenti")) << "the row of the page in front";

    // One round forwards with Tab, then one backwards with Shift+Tab.
    for (const auto modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QWidget* start = QApplication::focusWidget();
        int stops = 0;
        // Tabs until the focus is back at the start; the limit of 30 ends the loop if it never
        // returns. The press that arrives at the start is not counted, so with 7 rows and no other
        // control 7 presses leave stops at 6, hence the size minus 1 as the least. Other controls
        // only raise it.
        do {
            UserDriver::press(Qt::Key_Tab, modifiers, 60ms);
            ASSERT_TRUE(drawer->isAncestorOf(QApplication::focusWidget()))
                << "behind the drawer: " << QApplication::focusWidget()->metaObject()->className() << " "
                << QApplication::focusWidget()->objectName().toStdString();
        } while (QApplication::focusWidget() != start && ++stops < 30);
        EXPECT_EQ(QApplication::focusWidget(), start) << "round the drawer";
        EXPECT_GE(stops, drawer->rows().size() - 1);
    }

    // From Documenti the two Downs go over Rilevazioni to Clienti and the Up returns to
    // Rilevazioni. The Down before Return then lands on Clienti, whose page must open.
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Up);
    ASSERT_NE(focusedRow(), nullptr);
    EXPECT_EQ(focusedRow()->item().title, QStringLiteral("Rilevazioni"));
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Return);
    EXPECT_TRUE(processEventsUntil([&] {
        return home()->navigation().pageProvider().currentPage() == NavigationHomePage::PAGE_CLIENTI;
    }));
    // The drawer must be gone before it is opened again, or the wait in openByKeys could be met by
    // the old one.
    EXPECT_TRUE(processEventsUntil([&] { return !scaffold()->drawer(); }));

    openByKeys();
    EXPECT_EQ(focusedRow()->item().title, QStringLiteral("Clienti"));
    const QString warehouse = Params::current()->currentMagazzino;
    // The rows above Clienti are Rilevazioni, Documenti and Home, so three presses reach the first
    // row and the fourth goes round to the last.
    for (int up = 0; up < 4; ++up)
        UserDriver::press(Qt::Key_Up);
    ASSERT_NE(focusedRow(), nullptr) << "no arrow lands on the warehouse choice of the header";
    EXPECT_EQ(focusedRow()->item().title, QStringLiteral("Esci")) << "round from the first row to the last";
    EXPECT_EQ(Params::current()->currentMagazzino, warehouse);
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return !scaffold()->drawer(); }));
    EXPECT_EQ(home()->navigation().pageProvider().currentPage(), NavigationHomePage::PAGE_CLIENTI);
    EXPECT_EQ(QApplication::focusWidget(), menu) << "the keyboard is back on the page";
}
