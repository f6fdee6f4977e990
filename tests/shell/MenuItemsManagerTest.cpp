/*
 * Checks which entries MenuItemsManager offers in the grid and in the drawer for a given set of
 * rights. A test writes a rights row to the company database, opens Params from it, initialises
 * the menu and compares the titles. PrefManager is process-wide state that also decides an entry,
 * through the chosen label printer, so the fixture resets it before and after each test.
 */
#include "shell/MenuItemsManager.h"

#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
// Flattens a menu to its titles, with "-" for a divider, so that one list comparison covers the
// entries, their order and the place of the dividers.
QStringList titles(const QList<MenuItemDefinition>& items) {
    QStringList result;
    for (const MenuItemDefinition& item : items)
        result << (item.isDivider ? QStringLiteral("-") : item.title);
    return result;
}

// The entries that depend on rights, in the order both menus must show them, since the lists are
// compared position by position.
const QStringList allScreens = {
    "Rubrica",          "Articoli",    "Documenti",           "Rilevazioni",
    "Clienti",          "Fornitori",   "Verifiche documenti", "Etichette",
    "Rettifica rapida", "Monitor POS", "Analisi Periodica",   "Prospetto giornaliero"};

// Grants the rights behind all twelve entries of allScreens. clienti and fornitori are numbers
// rather than flags: 1 and 2 show their screens here, while EachRuleHidesItsItem expects 0 to hide
// either of them and -1 to hide Clienti.
const QVariantMap allRights = {{"rubrica", true},
                               {"articoli", true},
                               {"documenti", true},
                               {"rilevazioni", true},
                               {"clienti", 1},
                               {"fornitori", 2},
                               {"verifiche_doc", true},
                               {"articoli_labels_print", true},
                               {"articoli_rettifiche", true},
                               {"monitorPOS", true},
                               {"statistiche", true},
                               {"sommario", true}};

class MenuItemsManagerTest : public ::testing::Test {
protected:
    MenuItemsManagerTest() {
        PrefManager::resetForTests();
        PrefManager::initialize();
        // Etichette needs a label printer besides its right; without this choice the tests that
        // expect all of allScreens would miss that title.
        PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    }
    ~MenuItemsManagerTest() override { PrefManager::resetForTests(); }

    void open(const QVariantMap& rights) {
        // The row must be in the table before Params::open reads it, and the menu is initialised
        // once the rights are loaded. A failed ASSERT leaves only this helper, not the test that
        // called it.
        params.insertRow(ParamsFixture::rights(rights));
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        MenuItemsManager::initializeMenuItems();
    }

    CompanyDbFixture db;
    // Declared after db because it is built from it: members are constructed in the order of
    // declaration and destroyed in reverse.
    ParamsFixture params{db};
};
} // namespace

TEST_F(MenuItemsManagerTest, WithoutRightsTheGridOffersOnlyTheUpdateAndTheSettings) {
    open({});
    EXPECT_EQ(titles(MenuItemsManager::getGridMenuItems()),
              QStringList({"Aggiornamento dati", "Impostazioni"}));
    EXPECT_EQ(titles(MenuItemsManager::getDrawerMenuItems()),
              QStringList({"Home", "-", "Aggiornamento dati", "Impostazioni", "Esci"}));
}

TEST_F(MenuItemsManagerTest, WithoutParametersOnlyTheGeneralCommandsAreOffered) {
    Params::close();
    MenuItemsManager::initializeMenuItems();
    EXPECT_EQ(titles(MenuItemsManager::getDrawerMenuItems()),
              QStringList({"Home", "-", "Aggiornamento dati", "Impostazioni", "Esci"}));
}

TEST_F(MenuItemsManagerTest, EveryRightOffersItsScreenInTheTableOrder) {
    open(allRights);
    EXPECT_EQ(titles(MenuItemsManager::getGridMenuItems()),
              allScreens + QStringList({"Aggiornamento dati", "Impostazioni"}));
    EXPECT_EQ(titles(MenuItemsManager::getDrawerMenuItems()),
              QStringList("Home") + allScreens +
                  QStringList({"-", "Aggiornamento dati", "Impostazioni", "Esci"}));
}

TEST_F(MenuItemsManagerTest, EachRuleHidesItsItem) {
    struct Case {
        const char* change;
        QVariant value;
        const char* hidden;
    };
    const Case cases[] = {
        {"clienti", 0, "Clienti"},
        {"clienti", -1, "Clienti"},
        {"fornitori", 0, "Fornitori"},
        {"articoli_hide_saldimag", true, "Rettifica rapida"},
        {"articoli_labels_print", false, "Etichette"},
        {"sommario", false, "Prospetto giornaliero"},
    };
    for (const Case& c : cases) {
        // The previous round left its Params open and its row in the table. Both are cleared so
        // that open works from the row of this case alone.
        Params::close();
        db.db().executeScript(QStringLiteral("DELETE FROM Params"));
        QVariantMap rights = allRights;
        // For a key already in allRights this replaces the value. articoli_hide_saldimag is not
        // there and is added: it is the one rule here that hides an entry by being true.
        rights.insert(c.change, c.value);
        open(rights);
        const QStringList grid = titles(MenuItemsManager::getGridMenuItems());
        EXPECT_FALSE(grid.contains(c.hidden)) << c.change;
        // The full grid has the 12 screens plus the update and the settings, 14 in all; with one
        // entry hidden 13 remain, which is 12 + 1.
        EXPECT_EQ(grid.size(), allScreens.size() + 1) << c.change; // the others stay
    }
}

TEST_F(MenuItemsManagerTest, LabelsNeedAnArticleLabelPrinterToo) {
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::none);
    open(allRights);
    EXPECT_FALSE(titles(MenuItemsManager::getGridMenuItems()).contains("Etichette"));
    // The menu is not initialised again after this change, so the entry can appear only if the
    // rule is evaluated when the list is requested.
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    EXPECT_TRUE(titles(MenuItemsManager::getGridMenuItems()).contains("Etichette"))
        << "the rules are asked afresh at every list";
}

TEST_F(MenuItemsManagerTest, OnlyTheUpdateFollowsTheBackgroundStockRefresh) {
    open({});
    for (const MenuItemDefinition& item : MenuItemsManager::getDrawerMenuItems())
        EXPECT_EQ(item.busy.has_value(), item.command == DrawerCommand::COMMAND_SYNCDATA)
            << item.title.toStdString();
    const MenuItemDefinition update = MenuItemsManager::itemOf(DrawerCommand::COMMAND_SYNCDATA);
    QObject receiver;
    int changes = 0;
    update.watchBusy(&receiver, [&changes] { ++changes; });
    // The test runs no event loop between these calls and the check of changes, so the callback
    // must come directly from the setter: once for true and once for false, which makes 2.
    globals().setBackgroundSyncRunning(true);
    EXPECT_TRUE(update.isBusy());
    globals().setBackgroundSyncRunning(false);
    EXPECT_FALSE(update.isBusy());
    EXPECT_EQ(changes, 2);
}
