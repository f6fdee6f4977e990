/*
 * Drives the article catalogue in a real widget window: rows are put into the test tables, the
 * screen is shown, then clicks, keys and bus events go in, and what is visible is compared with
 * the expected text. Loading is asynchronous, so most checks poll with processEventsUntil, while a
 * fixed wait is used where nothing should change. Preferences outlive a catalogue, so a test that
 * opens several closes each one before the next and may depend on what the previous one stored.
 * Rights and parameters are loaded before the catalogue that should reflect them is shown. A
 * second fixture adds a small category tree on top of the same articles.
 */
#include "screens/articoli/ArticoliFragment.h"
#include "DialogDriver.h"
#include "HomePageFixture.h"
#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "models/DocT.h"
#include "screens/articoli/ArticoliCardItem.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/articoli/CategorieInnerFragmentState.h"
#include "shell/AppBarProvider.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/LazyListView.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/OVMDrawerFiltersItem.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// Three articles form the base, of which two are expected in the default list: "Trasporto" has
// another inventario kind and stays out. Counts in the tests therefore start from 2, not 3.
class ArticoliFragmentTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        loadParams();
        addIva("22", 22);
        addArticolo("00001", {{"descrizione", "Penna blu"}, {"inventario", "S"}});
        addArticolo("00002", {{"descrizione", "Matita rossa"}, {"inventario", "S"}});
        addArticolo("00003", {{"descrizione", "Trasporto"}, {"inventario", "T"}});
    }

    // Leaves the catalogue as the drawer does when another page is chosen.
    void closeCatalogue(ArticoliFragment* catalogue) {
        // The order matters: the scaffold lets go of the widget while it still exists, the state
        // tree is torn down next, and the delete comes last. Deleting first would leave both
        // earlier steps working on a dead object.
        scaffold->setBody(nullptr);
        BaseState::tearDownTree(catalogue);
        delete catalogue;
    }

    // Clicks the bottom bar as a user would, so that the page's own change handling runs, instead
    // of setting an index directly.
    static void choosePage(ArticoliFragment* catalogue, int index) {
        QTest::mouseClick(catalogue->bottomBar()->button(index), Qt::LeftButton);
        // Both conditions are needed: the new page can be active while its articles are still
        // loading, and a test that went on then would read an empty list. If the wait times out
        // the helper goes on silently, and the caller's next assertion has to show it.
        processEventsUntil([catalogue, index] {
            return catalogue->activePage()->page() == index &&
                   catalogue->activePage()->modelsBloc().state().isLoaded();
        });
        processEventsFor(50ms);
    }

    // Screws "Vite NNN" under the codes from `from` to `to` - 1.
    void addScrews(int from, int to) {
        // The upper bound is left out, so addScrews(10, 130) gives 120 articles, codes 00010 to
        // 00129 and "Vite 010" to "Vite 129". The zero padding keeps the order by description
        // equal to the numeric order.
        for (int n = from; n < to; ++n)
            addArticolo(QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')),
                        {{"descrizione", QStringLiteral("Vite %1").arg(n, 3, 10, QLatin1Char('0'))},
                         {"inventario", "S"}});
    }

    // The article of the row the list frames, whole in view; empty when none is.
    QString framedRow(LazyListView* list) const {
        // The list does not tell which row is current, so it is found by its frame: the row whose
        // geometry equals that of the visible frame. A frame partly scrolled out gives the empty
        // string too, so one comparison with a name checks both which row is current and that it
        // is fully in view.
        auto* frame = list->viewport()->findChild<QWidget*>(QStringLiteral("currentRowFrame"));
        for (auto* row : visibleRows<ArticoliListItem>())
            if (frame && frame->isVisible() && row->geometry() == frame->geometry() &&
                list->viewport()->rect().contains(frame->geometry()))
                return row->articolo().descrizione;
        return QString();
    }

    // Reads the list rows visible now, not the loaded articles: a long list gives just a part of
    // its names, and the card layout gives none. Use articoliCount for what is loaded.
    QStringList descriptions() const {
        QStringList names;
        for (auto* item : visibleRows<ArticoliListItem>())
            names << item->articolo().descrizione;
        return names;
    }

    // The articles loaded, browsing rows left out.
    static int articoliCount(ArticoliFragment* catalogue) {
        const auto& state = catalogue->activePage()->modelsBloc().state();
        // A value that is no count keeps "still loading" apart from "loaded and empty"; with 0
        // here, a wait for an empty list would succeed before the load had finished.
        if (!state.isLoaded())
            return -1;
        return int(std::count_if(state.items().cbegin(), state.items().cend(), [](const auto& row) {
            return row->elementTypeForList() == QLatin1String("A");
        }));
    }

    // A click on the search icon, which gives the search field the keyboard.
    static void openSearchFromItsIcon() {
        // An ASSERT in a helper returns from the helper alone, so callers wrap this one in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well. The first wait also stores the icon it
        // finds, which spares a second lookup.
        QWidget* icon = nullptr;
        ASSERT_TRUE(processEventsUntil(
            [&] { return (icon = UserDriver::visibleNamed(QStringLiteral("searchAction"))) != nullptr; }));
        UserDriver::click(icon);
        ASSERT_TRUE(processEventsUntil([] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused->objectName() == QLatin1String("searchField");
        }));
    }

    // The drawer is taken from the scaffold's current provider at each call, so a switch is looked
    // up afresh after a page change or a reopened catalogue. Null means that there is no filter
    // drawer, or no switch with that key.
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
    // By description, not by code: "Matita rossa" is 00002 and still comes before "Penna blu",
    // 00001.
    EXPECT_EQ(descriptions(), (QStringList{"Matita rossa", "Penna blu"}));
    const QStringList labels{catalogue->bottomBar()->button(0)->text(),
                             catalogue->bottomBar()->button(1)->text(),
                             catalogue->bottomBar()->button(2)->text()};
    EXPECT_EQ(labels, (QStringList{"Elenco", "Categorie", "Offerte"}));
}

// The two scans are chosen to match one article each: "penna" by description, whatever the case,
// and "2" by the code 00002. Had the second scan been appended, the field would hold "penna2".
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
    // Page 0 has to come last. It is the one whose switch is stored, and a stored "off" would make
    // the next catalogue open with inventario_M unchecked, failing the precondition below.
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.page);
        ArticoliFragment* catalogue = showCatalogue();
        choosePage(catalogue, c.page);
        ASSERT_NE(toggle("inventario_M"), nullptr);
        ASSERT_TRUE(toggle("inventario_M")->isChecked());
        ASSERT_FALSE(toggle("inventario_S")->isChecked());
        // inventario_S is already off, so turning off this one switch takes the count from 2 to 0.
        toggle("inventario_M")->setChecked(false);
        ASSERT_TRUE(processEventsUntil([&] { return articoliCount(catalogue) == 0; }));
        // The preference stays true after a change on page 1 or 2 and turns false after the change
        // on page 0.
        EXPECT_EQ(PrefManager::articoliFilterInventarioMerci(), !c.remembered);
        closeCatalogue(catalogue);

        // A new catalogue opens on page 0, whichever page the switch was changed on, so this reads
        // what "Elenco" makes of the stored preference: 2 articles for the first two cases, 0 for
        // the last.
        catalogue = showCatalogue();
        EXPECT_EQ(articoliCount(catalogue), c.remembered ? 0 : 2);
        closeCatalogue(catalogue);
    }
}

TEST_F(ArticoliFragmentTest, OnlyANewArticleReloadsTheList) {
    showCatalogue();
    addArticolo("00009", {{"descrizione", "Gomma"}, {"inventario", "S"}});
    // An event with the code alone stands for a change to an existing article: even though the
    // table now holds a third article, the list must keep its two rows.
    eventbus().fire(ChangedArticoloEvent(QStringLiteral("00009")));
    // That nothing reloads cannot be polled for, as the condition would be true at once; the test
    // gives a wrong reload 200 ms to show itself.
    processEventsFor(200ms);
    EXPECT_EQ(descriptions(), (QStringList{"Matita rossa", "Penna blu"}));
    // The last argument marks the article as new, and this is what brings "Gomma" into the list,
    // at its place by description.
    eventbus().fire(ChangedArticoloEvent(QStringLiteral("00009"), std::nullopt, true));
    EXPECT_TRUE(processEventsUntil([&] {
        return descriptions() == QStringList{"Gomma", "Matita rossa", "Penna blu"};
    }));
}

TEST_F(ArticoliFragmentTest, TheLayoutSwitchShowsTheLoadedArticlesAsCards) {
    showCatalogue();
    ASSERT_EQ(visibleRows<ArticoliCardItem>().size(), 0);
    // The preference changes while the catalogue is open, so the page has to follow it without
    // being reopened: two list rows become two cards, and descriptions(), which looks for list
    // rows, goes empty.
    PrefManager::changeArticoliLayoutType(LayoutType::card);
    EXPECT_TRUE(processEventsUntil([&] { return visibleRows<ArticoliCardItem>().size() == 2; }));
    EXPECT_TRUE(descriptions().isEmpty());
}

TEST_F(ArticoliFragmentTest, ThePrintMenuIsOfferedOnlyWithTheMainPrinter) {
    // The printer is set before each catalogue is shown. With NONE the app bar has no menu button
    // at all, rather than a disabled one; with PDF it opens a menu with a single entry.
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
            // The popup is found under the catalogue, so it is closed before closeCatalogue
            // deletes its parent.
            popup->close();
        }
        closeCatalogue(catalogue);
    }
}

// Here the catalogue is pushed as a selection page, not shown by showCatalogue, so the test
// registers the screens and sizes and shows the window itself. The tap must end the push and hand
// over the whole article, not just its code.
TEST_F(ArticoliFragmentTest, ThePickerClosesWithTheTappedArticle) {
    ArticoliScreens::registerAll();
    window.resize(400, 700);
    window.show();
    auto picked = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_ARTICOLO));
    ASSERT_TRUE(processEventsUntil([&] { return descriptions().size() == 2; }));
    processEventsFor(350ms);
    // The last of the two rows in description order; the assertion after it guards against a
    // changed order, which would make the click pick another article.
    ArticoliListItem* penna = visibleRows<ArticoliListItem>().last();
    ASSERT_EQ(penna->articolo().descrizione, QStringLiteral("Penna blu"));
    // The click lands on a label inside the row, so it also checks that a child widget does not
    // swallow the tap.
    QTest::mouseClick(penna->findChild<QWidget*>(QStringLiteral("descrizione")), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return picked->done; }));
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // a wrong or empty result fails the assertion below.
    const auto* articolo = std::any_cast<Articoli>(&picked->value);
    ASSERT_NE(articolo, nullptr);
    EXPECT_EQ(articolo->codice, QStringLiteral("00001"));
    ScreenRegistry::reset();
}

// A plain TEST with its own HomePageFixture, since the whole home page is under test here. The
// article is written straight into the table with its VAT code and enabled flag, without the
// addArticolo helper.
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
    // The body may still be another page, or none, while the command runs; the cast then gives
    // null and the wait goes on. The item count makes sure that the catalogue has also loaded its
    // one article.
    ASSERT_TRUE(processEventsUntil([&] {
        auto* shown = qobject_cast<ArticoliFragment*>(home.scaffold()->body());
        return shown && shown->activePage()->modelsBloc().itemsCount() == 1;
    }));
    EXPECT_TRUE(processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Articoli"); }));
    // The command's result is kept in a variable until the test ends; the cast just marks it as
    // used.
    static_cast<void>(command);
    ScreenRegistry::reset();
}

namespace {
// A small tree: "Cancelleria" with the subcategory "Penne", and "Ferramenta"; "Penna blu" is in
// "Penne", "Matita rossa" in "Cancelleria", "Trasporto" in none.
class CategorieBrowsingTest : public ArticoliFragmentTest {
protected:
    void SetUp() override {
        // The base articles must be there first, as the links below refer to their codes 00001 and
        // 00002.
        ArticoliFragmentTest::SetUp();
        addArticolo("00004", {{"descrizione", "Vite"}, {"inventario", "S"}});
        category("CANC", "Cancelleria", "");
        category("PENNE", "Penne", "CANC");
        category("FERR", "Ferramenta", "");
        company.insert("CategorieLink", {{"codiceArt", "00001"}, {"codiceCat", "PENNE"}});
        company.insert("CategorieLink", {{"codiceArt", "00002"}, {"codiceCat", "CANC"}});
        // An article without a category is not merely absent from CategorieLink: it is entered in
        // this table of its own. "Vite" is the one that the top level lists under "Articoli Senza
        // Categoria".
        company.insert("CategorieLinkEmpty", {{"codiceArt", "00004"}});
    }

    void category(const QString& codice, const QString& descrizione, const QString& parent) {
        // A top category gets a null parent, not an empty string, which a query would treat as a
        // different value.
        company.insert("Categorie", {{"codice", codice},
                                     {"descrizione", descrizione},
                                     {"parent", parent.isEmpty() ? QVariant() : QVariant(parent)}});
    }

    ArticoliFragment* showCategorie() {
        ArticoliFragment* catalogue = showCatalogue();
        choosePage(catalogue, ArticoliInnerFragment::categorie);
        return catalogue;
    }

    // Every row shown, top to bottom: "H:", "C:" and "B:" before the pseudo rows, the description of
    // an article.
    QStringList rows() const {
        QList<QWidget*> found;
        // The widget tree is searched as a whole, so its order says nothing about the screen. The
        // rows are therefore sorted by global y, which stays comparable even if they have
        // different parents.
        for (QWidget* row : window.findChildren<QWidget*>())
            if (row->isVisible() && (qobject_cast<ArticoliListItem*>(row) ||
                                     row->objectName() == QLatin1String("categorieHeader") ||
                                     row->objectName() == QLatin1String("categoriaRow") ||
                                     row->objectName() == QLatin1String("categorieBackRow")))
                found << row;
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        QStringList texts;
        for (QWidget* row : found) {
            if (auto* item = qobject_cast<ArticoliListItem*>(row))
                texts << item->articolo().descrizione;
            else if (row->objectName() == QLatin1String("categorieHeader"))
                texts << "H:" + static_cast<QLabel*>(row)->text();
            else if (row->objectName() == QLatin1String("categoriaRow"))
                texts << "C:" + row->findChild<ShrinkToFitLabel*>(QStringLiteral("categoria"))->text();
            else
                texts << QStringLiteral("B:");
        }
        return texts;
    }

    // The label carries the text but its parent is the row or tile to click. Hidden labels are
    // passed over, so null also means "not shown", and tests can wait on this result.
    QWidget* categoryRow(const QString& text) const {
        for (auto* label : window.findChildren<ShrinkToFitLabel*>(QStringLiteral("categoria")))
            if (label->isVisible() && label->text() == text)
                return label->parentWidget();
        return nullptr;
    }

    // On a timeout it just returns false; tests that want to see what was there instead stream
    // rows() into the failure message.
    bool showsRows(const QStringList& expected) {
        return processEventsUntil([&] { return rows() == expected; });
    }
};
} // namespace

TEST_F(CategorieBrowsingTest, TheTopLevelListsTheTopCategoriesThenTheArticlesWithoutOne) {
    showCategorie();
    EXPECT_TRUE(showsRows({"C:Cancelleria", "C:Ferramenta", "H:Articoli Senza Categoria", "Vite"}))
        << rows().join('|').toStdString();
}

TEST_F(CategorieBrowsingTest, ACategoryRowEntersItAndBackClimbsOneLevelAtATime) {
    ArticoliFragment* catalogue = showCategorie();
    ASSERT_TRUE(showsRows({"C:Cancelleria", "C:Ferramenta", "H:Articoli Senza Categoria", "Vite"}));
    // Inside "Cancelleria" the page shows a back row, the subcategories and then the articles
    // linked to the category itself. "Penna blu" is linked to "Penne", so it appears one level
    // further down.
    QTest::mouseClick(categoryRow("Cancelleria"), Qt::LeftButton);
    ASSERT_TRUE(showsRows(
        {"B:", "H:Categorie di: Cancelleria", "C:Penne", "H:Articoli di: Cancelleria", "Matita rossa"}))
        << rows().join('|').toStdString();
    QTest::mouseClick(categoryRow("Penne"), Qt::LeftButton);
    ASSERT_TRUE(showsRows({"B:", "H:Articoli di: Penne", "Penna blu"})) << rows().join('|').toStdString();

    // The cast relies on showCategorie having waited until the categories page was the active one.
    auto* page = static_cast<CategorieInnerFragmentState*>(catalogue->activePage());
    auto leaving = launch(page->onWillPopCallback());
    ASSERT_TRUE(processEventsUntil([&] { return leaving->done; }));
    // False means that the page used the back key itself, going from PENNE up to CANC; at the top
    // level there is nothing left to climb and the answer is true, which lets the screen close.
    EXPECT_FALSE(leaving->value);
    EXPECT_EQ(page->categoria(), std::optional<QString>("CANC"));
    ASSERT_TRUE(showsRows(
        {"B:", "H:Categorie di: Cancelleria", "C:Penne", "H:Articoli di: Cancelleria", "Matita rossa"}));

    // The back row climbs as the back key does.
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("categorieBackRow")), Qt::LeftButton);
    ASSERT_TRUE(showsRows({"C:Cancelleria", "C:Ferramenta", "H:Articoli Senza Categoria", "Vite"}));
    EXPECT_EQ(page->categoria(), std::nullopt);
    auto leavingTop = launch(page->onWillPopCallback());
    ASSERT_TRUE(processEventsUntil([&] { return leavingTop->done; }));
    EXPECT_TRUE(leavingTop->value);
}

TEST_F(CategorieBrowsingTest, ACategoryCodeIsCutToSixCharactersAndAnotherPageStartsAtTheTop) {
    // The two leading characters "@C" are dropped, leaving "ABCDEFGH", and the first six of these
    // are the code.
    EXPECT_EQ(CategorieInnerFragmentState::categoriaOf(Articoli("@CABCDEFGH")), QStringLiteral("ABCDEF"));
    ArticoliFragment* catalogue = showCategorie();
    ASSERT_TRUE(showsRows({"C:Cancelleria", "C:Ferramenta", "H:Articoli Senza Categoria", "Vite"}));
    QTest::mouseClick(categoryRow("Cancelleria"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return rows().contains("Matita rossa"); }));
    // The page is left while inside "Cancelleria", so a level kept across the page change would
    // show up here as the wrong rows.
    choosePage(catalogue, ArticoliInnerFragment::elenco);
    choosePage(catalogue, ArticoliInnerFragment::categorie);
    EXPECT_TRUE(showsRows({"C:Cancelleria", "C:Ferramenta", "H:Articoli Senza Categoria", "Vite"}));
}

TEST_F(CategorieBrowsingTest, TheCardLayoutShowsCategoryTilesAtTheTopAndAStripInside) {
    PrefManager::changeArticoliLayoutType(LayoutType::card);
    showCategorie();
    ASSERT_TRUE(processEventsUntil([&] { return categoryRow("Ferramenta") != nullptr; }));
    // With cards the top level shows category tiles alone: "Vite", which the list layout adds
    // below the categories, has no card here.
    EXPECT_TRUE(visibleRows<ArticoliCardItem>().isEmpty());
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("categorieStrip")), nullptr);
    QTest::mouseClick(categoryRow("Cancelleria"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return visibleRows<ArticoliCardItem>().size() == 1; }));
    EXPECT_EQ(visibleRows<ArticoliCardItem>().first()->articolo().descrizione,
              QStringLiteral("Matita rossa"));
    QWidget* strip = window.findChild<QWidget*>(QStringLiteral("categorieStrip"));
    ASSERT_NE(strip, nullptr);
    QStringList tiles;
    for (auto* label : strip->findChildren<ShrinkToFitLabel*>(QStringLiteral("categoria")))
        tiles << label->text();
    // The back tile names where it leads.
    EXPECT_EQ(tiles, (QStringList{"Elenco categorie", "Penne"}));
    // The back tile has the same kind of label as the category tiles, so categoryRow finds it by
    // its text.
    QTest::mouseClick(categoryRow("Elenco categorie"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil(
        [&] { return visibleRows<ArticoliCardItem>().isEmpty() && categoryRow("Ferramenta"); }));
}

// Runs in a narrow and a wide window to show that tiles do not stretch with the space: category
// tiles stay within 150 pixels, article cards lie above 150 and up to 250.
TEST_F(CategorieBrowsingTest, CardTilesAreSquareAndNoWiderThanTheirLevelAllows) {
    PrefManager::changeArticoliLayoutType(LayoutType::card);
    for (const int width : {400, 1200}) {
        SCOPED_TRACE(width);
        ArticoliFragment* catalogue = showCategorie();
        window.resize(width, 700);
        // The resize takes effect through later events, so the test waits for a tile that has a
        // width within the limit before measuring.
        ASSERT_TRUE(processEventsUntil([&] {
            QWidget* tile = categoryRow("Ferramenta");
            return tile && tile->width() > 0 && tile->width() <= 150;
        }));
        for (const QString& name : {QStringLiteral("Cancelleria"), QStringLiteral("Ferramenta")}) {
            QWidget* tile = categoryRow(name);
            EXPECT_LE(tile->width(), 150) << name.toStdString();
            // One pixel of difference is allowed between the sides.
            EXPECT_NEAR(tile->height(), tile->width(), 1) << name.toStdString();
            // The label can show something other than its full text when space is short, so the
            // shown text is compared with the whole name.
            EXPECT_EQ(tile->findChild<ShrinkToFitLabel*>()->shownText(), name);
        }
        QTest::mouseClick(categoryRow("Cancelleria"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return visibleRows<ArticoliCardItem>().size() == 1; }));
        QWidget* card = visibleRows<ArticoliCardItem>().first();
        EXPECT_GT(card->width(), 150);
        EXPECT_LE(card->width(), 250);
        EXPECT_NEAR(card->height(), card->width(), 1);
        closeCatalogue(catalogue);
    }
}

TEST_F(ArticoliFragmentTest, TheFilterDrawerOffersItsItemsInOrderByRightsAndParameters) {
    struct Case {
        QVariantMap rights;
        QVariantMap columns;
        QStringList titles;
    };
    const QStringList common{"Con immagine", "Inventario"};
    // The first case has neither rights nor special parameters and gives ten titles. In the
    // second, the supplier right adds "Fornitore", sizes and colours add "Stagione", "Taglia" and
    // "Colore", and hiding stock balances removes "Solo esistenti" and "Solo disponibili", which
    // makes twelve.
    const QList<Case> cases{
        {{},
         {},
         QStringList{"", "Marca", "Posizione", "Prezzi ivati", "Solo esistenti", "Solo disponibili"} +
             common + QStringList{"Anno", "Elenco vuoto"}},
        {{{"fornitori", 1}, {"articoli_hide_saldimag", true}},
         {{"gestioneTaglieColori", -1}},
         QStringList{"", "Marca", "Posizione", "Fornitore", "Prezzi ivati"} + common +
             QStringList{"Stagione", "Taglia", "Colore", "Anno", "Elenco vuoto"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.join('|').toStdString());
        loadParamsWithRights(c.rights, c.columns);
        ArticoliFragment* catalogue = showCatalogue();
        QStringList titles;
        for (const auto& item : catalogue->activePage()->buildFilterDrawerItems())
            titles << item->title;
        EXPECT_EQ(titles, c.titles);
        closeCatalogue(catalogue);
    }
}

// Off means "no filter", not "net prices": the key disappears and the page falls back to the
// guest's default, which is gross. Starting from a stored false makes it visible that "Elenco"
// wrote that default.
TEST_F(ArticoliFragmentTest, PrezziIvatiOffRemovesTheKeyAndElencoStoresTheGuestDefault) {
    loadParamsWithRights({}, {{"isGuest", -1}});
    PrefManager::changePrezziLordi(false);
    ArticoliFragment* catalogue = showCatalogue();
    ASSERT_NE(toggle("prezziLordi"), nullptr);
    // A check box signals only a change of state, so it is switched on first to make sure that
    // switching it off is noticed.
    toggle("prezziLordi")->setChecked(true);
    toggle("prezziLordi")->setChecked(false);
    processEventsFor(50ms);
    EXPECT_FALSE(catalogue->activePage()->additiveFilters().contains(QStringLiteral("prezziLordi")));
    EXPECT_TRUE(catalogue->activePage()->lordo());
    EXPECT_TRUE(PrefManager::prezziLordi(false));
}

// The document's flag makes the page show gross prices while the user's preference is net. Saving
// the filters must store the one that was touched and not carry the document's price setting
// along.
TEST_F(ArticoliFragmentTest, AFilterChangeInADocumentLeavesTheGrossPricePreferenceAlone) {
    PrefManager::changePrezziLordi(false);
    auto doc = std::make_shared<DocT>();
    doc->flagLordo = true;
    ArticoliFragment* catalogue = showCatalogue(doc);
    EXPECT_TRUE(catalogue->activePage()->lordo());
    ASSERT_NE(toggle("esistenti"), nullptr);
    toggle("esistenti")->setChecked(true);
    processEventsFor(50ms);
    // "Elenco" still remembers the filter, but the document's prices are not the user's choice.
    EXPECT_TRUE(PrefManager::articoliFilterSoloEsistenti());
    EXPECT_FALSE(PrefManager::prezziLordi(false));
    closeCatalogue(catalogue);

    // Without a document the page follows the preference again, so a gross setting that had leaked
    // into it would show here.
    EXPECT_FALSE(showCatalogue()->activePage()->lordo());
}

TEST_F(ArticoliFragmentTest, ABrandPickedInTheDrawerListsThatBrandsGoodsAndShowsItsName) {
    company.insert("Marche", {{"codice", "SOL"}, {"descrizione", "Sole di Puglia"}});
    company.insert("Marche", {{"codice", "VER"}, {"descrizione", "Verdi"}});
    addArticolo("00004", {{"descrizione", "Passata di pomodoro"}, {"inventario", "S"}, {"marca", "SOL"}});
    addArticolo("00005", {{"descrizione", "Olio di oliva"}, {"inventario", "S"}, {"marca", "SOL"}});
    addArticolo("00006", {{"descrizione", "Aceto"}, {"inventario", "S"}, {"marca", "VER"}});
    ArticoliFragment* catalogue = showCatalogue();
    // Two base articles and the three added here; "Trasporto" is not counted.
    ASSERT_EQ(articoliCount(catalogue), 5);

    // The "Verdi" article and the two without a brand must all go, so an ignored filter cannot
    // pass.
    ASSERT_NO_FATAL_FAILURE(pickFilter(QStringLiteral("Marca"), QStringLiteral("Sole di Puglia")));
    EXPECT_TRUE(processEventsUntil([&] {
        return descriptions() == QStringList{"Olio di oliva", "Passata di pomodoro"};
    })) << descriptions().join('|').toStdString();
    auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
    ASSERT_NE(drawer, nullptr);
    auto* shown = drawer->findChild<QWidget*>(QStringLiteral("valueRow:marca"))
                      ->findChild<QLabel*>(QStringLiteral("filterValue"));
    ASSERT_NE(shown, nullptr);
    // The drawer shows the brand's description, not the code SOL that the articles hold.
    EXPECT_EQ(shown->text(), QStringLiteral("Sole di Puglia"));
    closeCatalogue(catalogue);
}

// End goes to the last article, the pages after those loaded coming for it; the row is framed, whole in
// view, however much taller than estimated the rows before it are.
TEST_F(ArticoliFragmentTest, EndAndHomeGoToTheLastArticleAndTheFirstAndShowThem) {
    // Pre-orders give each row its menu button.
    loadParamsWithRights({{"articoli_preordini", true}});
    addScrews(10, 130);
    ArticoliFragment* catalogue = showCatalogue();
    LazyListView* list = catalogue->activePage()->layoutView();
    ASSERT_NE(list, nullptr);
    // The list holds the keyboard from the start: Down makes the first row current.
    UserDriver::press(Qt::Key_Down);
    const auto framed = [&] {
        return framedRow(list);
    };
    EXPECT_EQ(framed(), QStringLiteral("Matita rossa"));

    // Matita rossa, Penna blu, then the screws from 010 to 129.
    UserDriver::press(Qt::Key_End);
    // The last article may lie beyond the pages loaded so far, so this one is polled. The later
    // key presses are checked at once, because everything is loaded by then.
    EXPECT_TRUE(processEventsUntil([&] { return framed() == QStringLiteral("Vite 129"); }))
        << framed().toStdString();
    // All 120 screws and the two base articles: End had to load every page, not just jump to the
    // last row it already had.
    EXPECT_EQ(catalogue->activePage()->modelsBloc().itemsCount(), 122);
    UserDriver::press(Qt::Key_Home);
    EXPECT_EQ(framed(), QStringLiteral("Matita rossa"));
    EXPECT_EQ(list->scrollPixels(), 0);

    // From a row reached with Tab, End moves the list, which takes the keyboard to show it.
    visibleRows<ArticoliListItem>().first()->setFocus(Qt::TabFocusReason);
    // The focused row is then far from the current one, so the frame has to be shown by the list
    // itself; were the focus to stay on the row, the two would disagree.
    UserDriver::press(Qt::Key_End);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(framed(), QStringLiteral("Vite 129"));
}

// The catalogue as it opens takes the list keys at once, the row they move framed, and its scanner still
// reads codes.
TEST_F(ArticoliFragmentTest, TheListAsOpenedTakesTheListKeysAtOnce) {
    addScrews(10, 40);
    ArticoliFragment* catalogue = showCatalogue();
    LazyListView* list = catalogue->activePage()->layoutView();
    ASSERT_NE(list, nullptr);

    UserDriver::press(Qt::Key_PageDown);
    // How far a page reaches depends on the row heights, so no name is expected: some row must be
    // framed, not the first, and the list must have scrolled.
    const QString paged = framedRow(list);
    EXPECT_FALSE(paged.isEmpty()) << "PageDown framed no row";
    EXPECT_NE(paged, QStringLiteral("Matita rossa"));
    EXPECT_GT(list->scrollPixels(), 0);
    UserDriver::press(Qt::Key_End);
    EXPECT_EQ(framedRow(list), QStringLiteral("Vite 039"));
    UserDriver::press(Qt::Key_Home);
    EXPECT_EQ(framedRow(list), QStringLiteral("Matita rossa"));
    // Home left the first row current, so one Down must reach the second.
    UserDriver::press(Qt::Key_Down);
    EXPECT_EQ(framedRow(list), QStringLiteral("Penna blu"));

    // Comes last so that the scan arrives after the list has been handling keys, which must not
    // stop the codes from being read.
    wedgeScan(QStringLiteral("penna"));
    EXPECT_TRUE(processEventsUntil([&] { return descriptions() == QStringList{"Penna blu"}; }));
    EXPECT_TRUE(catalogue->activePage()->isSearchOpen());
}

// An article's own menu opens inside the window, though its button is at the window's right edge.
TEST_F(ArticoliFragmentTest, AnArticlesMenuOpensInsideTheWindow) {
    loadParamsWithRights({{"articoli_preordini", true}});
    showCatalogue();
    auto* options = visibleRows<ArticoliListItem>().first()->findChild<ArticoliMoreOptions*>();
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options, Qt::LeftButton);
    QMenu* menu = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (menu = options->findChild<QMenu*>(QStringLiteral("moreOptionsMenu"))) != nullptr; }));
    ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    // A menu is a window of its own with its geometry in screen coordinates, so the test window's
    // area is mapped to the screen before the two are compared.
    const QRect inside(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(inside.contains(menu->geometry()))
        << menu->geometry().x() << "+" << menu->geometry().width() << " in " << inside.width();
    menu->close();
}

// Tab from the search goes down the rows in the order they show, each row in view as Tab reaches it, and
// Shift+Tab goes back up the same way to the app bar.
TEST_F(ArticoliFragmentTest, TabFromTheSearchGoesDownTheRowsInViewAndShiftTabBackToTheAppBar) {
    // Pre-orders give each row its menu button.
    loadParamsWithRights({{"articoli_preordini", true}});
    addScrews(10, 40);
    ArticoliFragment* catalogue = showCatalogue();
    LazyListView* list = catalogue->activePage()->layoutView();
    ASSERT_NE(list, nullptr);
    ASSERT_NO_FATAL_FAILURE(openSearchFromItsIcon());

    // Focus may sit on a widget inside a row, such as its menu button, so the search climbs from
    // the widget through its parents. Null means that the focus is outside the rows.
    const auto rowOf = [](QWidget* widget) -> ArticoliListItem* {
        for (; widget; widget = widget->parentWidget())
            if (auto* row = qobject_cast<ArticoliListItem*>(widget))
                return row;
        return nullptr;
    };
    const auto inView = [list](const QWidget* row) {
        return list->viewport()->rect().contains(
            QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size()));
    };
    // Fourteen of the 32 articles: the two base ones and "Vite 010" to "Vite 021". The walk thus
    // stops well before the end of the list, where Tab would leave it.
    QStringList expected = {QStringLiteral("Matita rossa"), QStringLiteral("Penna blu")};
    for (int n = 10; n < 22; ++n)
        expected << QStringLiteral("Vite %1").arg(n, 3, 10, QLatin1Char('0'));

    QStringList reached;
    bool entered = false;
    // The cap of 60 ends the walk if Tab stops moving on; the comparison afterwards then fails
    // with the rows reached so far.
    for (int tab = 0; tab < 60 && reached.size() < expected.size(); ++tab) {
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ArticoliListItem* row = rowOf(focused);
        // The list itself may be a stop before its first row. It counts as entered but adds no
        // name; until then, stops in the app bar are skipped, and after it any stop outside the
        // list is a failure.
        if (focused == list || row) {
            entered = true;
        } else {
            ASSERT_FALSE(entered) << "Tab left the list at " << focused->objectName().toStdString();
            continue;
        }
        if (!row)
            continue;
        EXPECT_TRUE(inView(row)) << row->articolo().descrizione.toStdString() << " out of view";
        // Several stops within one row count once. A jump back to an earlier row is still added,
        // so it breaks the expected order.
        if (reached.isEmpty() || reached.constLast() != row->articolo().descrizione)
            reached << row->articolo().descrizione;
    }
    EXPECT_EQ(reached, expected);

    int backtabs = 0;
    // Allows two stops for each of the 14 rows and four more, 32 presses in all, so a focus that
    // gets stuck ends the loop instead of hanging the test.
    while (backtabs < 2 * int(expected.size()) + 4 &&
           !scaffold->appBar()->isAncestorOf(QApplication::focusWidget())) {
        UserDriver::press(Qt::Key_Backtab, Qt::ShiftModifier, 60ms);
        ++backtabs;
        if (ArticoliListItem* row = rowOf(QApplication::focusWidget())) {
            EXPECT_TRUE(inView(row)) << row->articolo().descrizione.toStdString() << " out of view";
        }
    }
    EXPECT_TRUE(scaffold->appBar()->isAncestorOf(QApplication::focusWidget())) << backtabs << " Shift+Tabs";
}

// A row is one Tab stop, its codes and stock line no stops of their own: Return on it opens its article as
// a tap does, and the menu key opens its own menu.
TEST_F(ArticoliFragmentTest, TabStopsOnceARowWhoseReturnOpensTheArticleAndMenuKeyItsMenu) {
    ArticoliScreens::registerAll();
    // Pre-orders give each row its menu button.
    loadParamsWithRights({{"articoli_preordini", true}});
    addScrews(10, 40);
    showCatalogue();
    ASSERT_NO_FATAL_FAILURE(openSearchFromItsIcon());

    // Past the app bar's controls and the list itself, to the first row.
    for (int tab = 0; tab < 6 && !qobject_cast<ArticoliListItem*>(QApplication::focusWidget()); ++tab)
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
    QStringList stops;
    for (int tab = 0; tab < 3; ++tab) {
        // The loop above has already put the focus on the first row, so the first pass reads it
        // without a key press and each later pass allows just one Tab.
        if (tab > 0)
            UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        // The cast looks at the focused widget itself, not at its parents, so a stop on a code or
        // stock line inside a row gives null and fails.
        auto* row = qobject_cast<ArticoliListItem*>(QApplication::focusWidget());
        ASSERT_NE(row, nullptr) << "Tab stopped at "
                                << QApplication::focusWidget()->metaObject()->className();
        stops << row->articolo().descrizione;
    }
    EXPECT_EQ(stops, (QStringList{"Matita rossa", "Penna blu", "Vite 010"}));

    auto* row = qobject_cast<ArticoliListItem*>(QApplication::focusWidget());
    UserDriver::press(Qt::Key_Menu);
    QMenu* menu = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        return (menu = row->findChild<QMenu*>(QStringLiteral("moreOptionsMenu"))) && menu->isVisible();
    }));
    UserDriver::press(Qt::Key_Escape);
    // Return must go to the row, not to the closing menu, so the test waits until the focus is
    // back where it was.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == row; }));

    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return detailPage() != nullptr; }));
    EXPECT_TRUE(UserDriver::waitUntilVisible(QStringLiteral("Vite 010")));
    ScreenRegistry::reset();
}
