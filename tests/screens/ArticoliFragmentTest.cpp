#include "screens/articoli/ArticoliFragment.h"
#include "DialogDriver.h"
#include "HomePageFixture.h"
#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "screens/articoli/ArticoliCardItem.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "widgets/BottomNavigationBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
class ArticoliFragmentTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        loadParams();
        addIva("22", 22);
        addArticolo("00001", {{"descrizione", "Penna blu"}, {"inventario", "S"}});
        addArticolo("00002", {{"descrizione", "Matita rossa"}, {"inventario", "S"}});
        addArticolo("00003", {{"descrizione", "Trasporto"}, {"inventario", "T"}});
    }

    ArticoliFragment* showCatalogue() {
        auto* catalogue = new ArticoliFragment(drawerView(), scaffold);
        scaffold->setBody(catalogue);
        window.resize(400, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        processEventsUntil([catalogue] { return catalogue->activePage()->modelsBloc().state().isLoaded(); });
        processEventsFor(50ms);
        return catalogue;
    }

    // Leaves the catalogue as the drawer does when another page is chosen.
    void closeCatalogue(ArticoliFragment* catalogue) {
        scaffold->setBody(nullptr);
        BaseState::tearDownTree(catalogue);
        delete catalogue;
    }

    static void choosePage(ArticoliFragment* catalogue, int index) {
        QTest::mouseClick(catalogue->bottomBar()->button(index), Qt::LeftButton);
        processEventsUntil([catalogue, index] {
            return catalogue->activePage()->page() == index &&
                   catalogue->activePage()->modelsBloc().state().isLoaded();
        });
        processEventsFor(50ms);
    }

    QStringList descriptions() const {
        QStringList names;
        for (auto* item : visibleRows<ArticoliListItem>())
            names << item->articolo().descrizione;
        return names;
    }

    QCheckBox* toggle(const QString& key) const {
        auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
        return drawer ? drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key) : nullptr;
    }
};
} // namespace

TEST_F(ArticoliFragmentTest, TheCatalogueListsTheGoodsByDescriptionUnderItsTitle) {
    ArticoliFragment* catalogue = showCatalogue();
    EXPECT_EQ(title(), QStringLiteral("Articoli"));
    EXPECT_EQ(catalogue->currentIndex(), 0);
    EXPECT_EQ(descriptions(), (QStringList{"Matita rossa", "Penna blu"}));
    const QStringList labels{catalogue->bottomBar()->button(0)->text(),
                             catalogue->bottomBar()->button(1)->text(),
                             catalogue->bottomBar()->button(2)->text()};
    EXPECT_EQ(labels, (QStringList{"Elenco", "Categorie", "Offerte"}));
}

TEST_F(ArticoliFragmentTest, AScanOpensTheSearchWithTheCodeAndASecondScanReplacesIt) {
    ArticoliFragment* catalogue = showCatalogue();
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("penna")));
    ASSERT_TRUE(processEventsUntil([&] { return descriptions() == QStringList{"Penna blu"}; }));
    ArticoliPageState* page = catalogue->activePage();
    EXPECT_TRUE(page->isSearchOpen());
    ASSERT_NE(page->searchField(), nullptr);
    EXPECT_EQ(page->searchField()->field()->text(), QStringLiteral("penna"));
    // The field does not take the focus, so that the wedge keeps reaching the screen.
    EXPECT_FALSE(page->searchField()->field()->hasFocus());

    eventbus().fire(BarcodeScannedEvent(QStringLiteral("2")));
    ASSERT_TRUE(processEventsUntil([&] { return descriptions() == QStringList{"Matita rossa"}; }));
    EXPECT_EQ(page->searchField()->field()->text(), QStringLiteral("2"));
}

TEST_F(ArticoliFragmentTest, EveryKindOffEmptiesTheListAndOnlyElencoRemembersIt) {
    struct Case {
        int page;
        bool remembered;
    };
    for (const Case& c : {Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.page);
        ArticoliFragment* catalogue = showCatalogue();
        choosePage(catalogue, c.page);
        ASSERT_NE(toggle("inventario_M"), nullptr);
        ASSERT_TRUE(toggle("inventario_M")->isChecked());
        ASSERT_FALSE(toggle("inventario_S")->isChecked());
        toggle("inventario_M")->setChecked(false);
        ASSERT_TRUE(processEventsUntil([&] {
            return catalogue->activePage()->modelsBloc().state().isLoaded() &&
                   catalogue->activePage()->modelsBloc().itemsCount() == 0;
        }));
        EXPECT_EQ(PrefManager::articoliFilterInventarioMerci(), !c.remembered);
        closeCatalogue(catalogue);

        catalogue = showCatalogue();
        EXPECT_EQ(catalogue->activePage()->modelsBloc().itemsCount(), c.remembered ? 0 : 2);
        closeCatalogue(catalogue);
    }
}

TEST_F(ArticoliFragmentTest, TheLayoutSwitchShowsTheLoadedArticlesAsCards) {
    showCatalogue();
    ASSERT_EQ(visibleRows<ArticoliCardItem>().size(), 0);
    PrefManager::changeArticoliLayoutType(LayoutType::card);
    EXPECT_TRUE(processEventsUntil([&] { return visibleRows<ArticoliCardItem>().size() == 2; }));
    EXPECT_TRUE(descriptions().isEmpty());
}

TEST_F(ArticoliFragmentTest, ThePrintMenuIsOfferedOnlyWithTheMainPrinter) {
    for (const PrinterType printer : {PrinterType::NONE, PrinterType::PDF}) {
        SCOPED_TRACE(int(printer));
        PrefManager::changePrinter(printer);
        ArticoliFragment* catalogue = showCatalogue();
        QWidget* menu = action(QStringLiteral("menuAction"));
        EXPECT_EQ(menu != nullptr, printer != PrinterType::NONE);
        if (menu) {
            QTest::mouseClick(menu, Qt::LeftButton);
            auto* popup = catalogue->findChild<QMenu*>(QStringLiteral("articoliMenu"));
            ASSERT_NE(popup, nullptr);
            ASSERT_EQ(popup->actions().size(), 1);
            EXPECT_EQ(popup->actions().first()->text(), QStringLiteral("Stampa inventario"));
            popup->close();
        }
        closeCatalogue(catalogue);
    }
}

TEST_F(ArticoliFragmentTest, ThePickerClosesWithTheTappedArticle) {
    ArticoliScreens::registerAll();
    window.resize(400, 700);
    window.show();
    auto picked = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_ARTICOLO));
    ASSERT_TRUE(processEventsUntil([&] { return descriptions().size() == 2; }));
    processEventsFor(350ms);
    ArticoliListItem* penna = visibleRows<ArticoliListItem>().last();
    ASSERT_EQ(penna->articolo().descrizione, QStringLiteral("Penna blu"));
    QTest::mouseClick(penna->findChild<QWidget*>(QStringLiteral("descrizione")), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return picked->done; }));
    const auto* articolo = std::any_cast<Articoli>(&picked->value);
    ASSERT_NE(articolo, nullptr);
    EXPECT_EQ(articolo->codice, QStringLiteral("00001"));
    ScreenRegistry::reset();
}

TEST(ArticoliDrawerPage, TheDrawerEntryOpensTheCatalogue) {
    ArticoliScreens::registerAll();
    HomePageFixture home;
    home.openParams({});
    home.local.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
    home.local.insert("Articoli", {{"codice", "00007"},
                                   {"descrizione", "Quaderno"},
                                   {"codiceIVA", "22"},
                                   {"inventario", "S"},
                                   {"enabled", -1}});
    home.show();
    auto command = home.home()->navigation().executeCommand(DrawerCommand::COMMAND_ARTICOLI);
    ASSERT_TRUE(processEventsUntil([&] {
        auto* shown = qobject_cast<ArticoliFragment*>(home.scaffold()->body());
        return shown && shown->activePage()->modelsBloc().itemsCount() == 1;
    }));
    EXPECT_TRUE(processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Articoli"); }));
    static_cast<void>(command);
    ScreenRegistry::reset();
}
