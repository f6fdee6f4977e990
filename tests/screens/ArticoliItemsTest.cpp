/*
 * Checks what an article item shows in its list, card and single layouts for given rights, stock
 * figures, prices and documents. openRights() has to run before show(), since the items are built
 * under the rights then in force. show() builds one layout inside the shared window, and small
 * helpers read back the stock elements, the ribbon and the label texts. Most articles exist only
 * in memory; the refresh test also fills the database, because a change event makes the item read
 * its figures again. Several tests walk a table of cases and delete each item before building the
 * next.
 */
#include "ArticoliFixture.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "core/PreferenceChoices.h"
#include "screens/articoli/ArticoliCardItem.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "screens/articoli/ArticoliSaldiRoundedWidget.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "screens/articoli/ArticoliSingleItem.h"
#include "support/TestEnvironment.h"
#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/SlantRibbonWidget.h"

#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <limits>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The enum value is printed in failure messages: 0 for the list, 1 for the card, 2 for the single
// item.
enum class Layout { List, Card, Single };

// The names the stock elements of every layout carry.
const QStringList saldiNames = {"saldiLine", "saldiRounded", "saldiFigures",  "saldiSimple", "saldiFull",
                                "saldiInfo", "saldiGrid",    "preOrdineCell", "preOrdine",   "saldiHeader"};

class ArticoliItemsTest : public ArticoliFixture {
protected:
    // Resetting before initializing stops preferences held from an earlier test from carrying
    // over. TearDown() resets the customer variants too, because the ribbon test changes them.
    void SetUp() override {
        PrefManager::resetForTests();
        PrefManager::initialize();
    }
    void TearDown() override {
        CustomerVariants::resetForTests();
        PrefManager::resetForTests();
    }

    // Rights as the server sends them, in a company whose current warehouse is "M1".
    void openRights(const QVariantMap& rights, const QVariantMap& columns = {}) {
        // The warehouse is inserted after the caller's columns are copied, so "M1" wins even if a
        // test passes its own. The SaldiMag rows of the refresh test use the same code.
        QVariantMap all = columns;
        all.insert("magazzinoDef", "M1");
        loadParamsWithRights(rights, all);
    }

    // Builds an article without touching the database. Fields not passed here, such as ordinato,
    // keep their defaults unless the test sets them.
    static Articoli articolo(const QString& codice, double esistenza, double impegnato,
                             double disponibilita) {
        Articoli a(codice);
        a.descrizione = "Articolo " + codice;
        a.esistenzaFisc = esistenza;
        a.impegnato = impegnato;
        a.disponibilitaFisc = disponibilita;
        return a;
    }

    // Passing no document shows the item as it stands outside one. The item is a child of window,
    // so one that a test does not delete goes when the window does.
    ArticoliBaseItemState* show(Layout layout, const Articoli& a, std::shared_ptr<DocT> doc = nullptr) {
        ArticoliBaseItemState* item = nullptr;
        switch (layout) {
        case Layout::List:
            item = new ArticoliListItem(a, false, doc, {}, &window);
            break;
        case Layout::Card:
            item = new ArticoliCardItem(a, false, doc, {}, &window);
            break;
        case Layout::Single:
            item = new ArticoliSingleItem(a, false, doc, {}, &window);
            break;
        }
        // The sizes matter to the tests that measure: a list row is 400 by 80, while the other two
        // layouts get a height of 500.
        item->resize(400, layout == Layout::List ? 80 : 500);
        window.show();
        item->show();
        return item;
    }

    // Collects the names of the stock elements that are not hidden, with a name repeated if
    // several widgets carry it. isHidden() reads the widget's own state and not its parents', so
    // the result does not depend on the window being on screen.
    static QStringList saldiShown(QWidget* item) {
        QStringList shown;
        for (const QString& name : saldiNames)
            for (QWidget* w : item->findChildren<QWidget*>(name))
                if (!w->isHidden())
                    shown << name;
        return shown;
    }

    // An item without any ribbon widget gives an empty optional, which is what the tests expect
    // when no price rule applies.
    static std::optional<SlantRibbon> ribbonOf(QWidget* item) {
        auto* widget = item->findChild<SlantRibbonWidget*>();
        if (!widget)
            return std::nullopt;
        return widget->ribbon();
    }

    // The labels hold rich text with non-breaking spaces. Dropping the markup and turning those
    // into ordinary spaces lets a test compare against a plain literal.
    static QString plainText(const QLabel* label) {
        return QTextDocumentFragment::fromHtml(label->text())
            .toPlainText()
            .replace(QChar::Nbsp, QLatin1Char(' '));
    }

    QWidget window;
};
} // namespace

TEST_F(ArticoliItemsTest, TheAvailabilityTextAndColourFollowTheFigures) {
    // With this right at 0 the list row carries the rounded badge; the tests that set it to 1 read
    // the separate figures.
    openRights({{"articoli_showsaldi", 0}});
    struct Case {
        double esistenza, impegnato, disponibilita;
        QString text;
        QColor color;
    };
    const QColor blue = QColor::fromRgba(0xFF2196F3), green = QColor::fromRgba(0xFF4CAF50),
                 red = QColor::fromRgba(0xFFF44336);
    // Stock minus committed quantity decides first: 5 - 2 = 3 gives "Disponibile: 3", whether the
    // availability is 0 or 9. When nothing is free, as in 5 - 5 = 0, a positive availability of 3
    // gives "In arrivo: 3". With neither, as in 1 - 3 = -2 and an availability of -2, the article
    // is "Non disponibile".
    const QList<Case> cases = {{5, 5, 3, "In arrivo: 3", blue},
                               {5, 2, 0, "Disponibile: 3", green},
                               {5, 2, 9, "Disponibile: 3", green},
                               {0, 0, 0, "Non disponibile", red},
                               {1, 3, -2, "Non disponibile", red}};
    for (const Case& c : cases) {
        const Articoli a = articolo("A", c.esistenza, c.impegnato, c.disponibilita);
        auto* item = show(Layout::List, a);
        auto* badge = item->findChild<ArticoliSaldiRoundedWidget*>();
        ASSERT_NE(badge, nullptr) << c.text.toStdString();
        EXPECT_EQ(badge->text(), c.text);
        EXPECT_EQ(badge->color(), c.color) << c.text.toStdString();

        // The availability cell of the article card says the same.
        const QList<QWidget*> built = ArticoliSaldiWidget::build(a, {});
        // The same text has to come out of a second builder, so a change to the rule in one place
        // only makes this loop fail.
        ASSERT_EQ(built.size(), 1);
        auto* cellText = built.first()->findChild<ShrinkToFitLabel*>("disponibilitaText");
        ASSERT_NE(cellText, nullptr);
        EXPECT_EQ(cellText->text(), c.text);
        qDeleteAll(built);
        delete item;
    }
}

TEST_F(ArticoliItemsTest, TheListRowShowsTheFiveFiguresWithTheFullRight) {
    openRights({{"articoli_showsaldi", 1}});
    // Four of the figures are the article's own: 7 in stock, 1 committed, 4 ordered, 3 available.
    // The fifth, "C: 6", is worked out as 7 - 1.
    Articoli a = articolo("A", 7, 1, 3);
    a.ordinato = 4;
    auto* figures = show(Layout::List, a)->findChild<QLabel*>("saldiFigures");
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(plainText(figures), "E: 7  I: 1  C: 6  O: 4  D: 3");
}

// A company download can carry an infinite price (SQLite reads 9e999 as infinity).
TEST_F(ArticoliItemsTest, AnInfiniteDiscountedPriceShowsEmptyInEveryLayout) {
    openRights({{"articoli_showsaldi", 1}});
    Articoli a = articolo("A", 7, 1, 3);
    a.listPrezzo = std::numeric_limits<double>::infinity();
    // The discount makes the item calculate with the infinite price instead of only formatting it.
    a.listSconto1 = 10;
    for (const Layout layout : {Layout::List, Layout::Card, Layout::Single}) {
        ArticoliBaseItemState* item = nullptr;
        // If building the item throws, item stays null and the next assertion ends the test before
        // it is used.
        EXPECT_NO_THROW(item = show(layout, a)) << int(layout);
        ASSERT_NE(item, nullptr);
        const auto prices = item->findChildren<ShrinkToFitLabel*>("prezzo");
        // Only the list row is held to exactly one price label. For the other layouts the loop
        // checks whatever labels they have.
        if (layout == Layout::List) {
            EXPECT_EQ(prices.size(), 1);
        }
        for (const auto* price : prices)
            EXPECT_EQ(price->text(), QString()) << int(layout);
        delete item;
    }
}

TEST_F(ArticoliItemsTest, HidingTheStockRightHidesEveryFigureInEveryLayout) {
    ArticoliSaldiWidget::Options preOrdineShown;
    preOrdineShown.showPreOrdine = true;
    Articoli a = articolo("A", 5, 5, 3);
    // The article has a pre-order and the rights below allow pre-orders and adjustments, so hiding
    // is also tried against the elements that depend on them.
    a.idPreOrdine = 9;
    a.qtaPreOrdine = 2;
    // Both values of the display right are crossed with hiding on and off, which shows that hiding
    // wins in either mode.
    for (const int showsaldi : {0, 1}) {
        for (const bool hide : {false, true}) {
            openRights({{"articoli_hide_saldimag", hide},
                        {"articoli_showsaldi", showsaldi},
                        {"articoli_preordini", true},
                        {"articoli_rettifiche", true}});
            for (const Layout layout : {Layout::List, Layout::Card, Layout::Single}) {
                auto* item = show(layout, a);
                const QStringList shown = saldiShown(item);
                // Without hiding it is enough that something is shown, since the elements differ
                // by layout and right. That half also keeps the other honest: if the object names
                // changed, the empty list expected under hiding would come out for the wrong
                // reason.
                if (hide)
                    EXPECT_EQ(shown, QStringList()) << showsaldi << " layout " << int(layout);
                else
                    EXPECT_FALSE(shown.isEmpty()) << showsaldi << " layout " << int(layout);
                delete item;
            }
            const QList<QWidget*> built = ArticoliSaldiWidget::build(a, preOrdineShown);
            ASSERT_EQ(built.size(), 1);
            // build() returns one widget in both cases. Under hiding it is a placeholder named
            // "saldiEmpty", not an empty list.
            EXPECT_EQ(built.first()->objectName() == "saldiEmpty", hide);
            qDeleteAll(built);
        }
    }
}

TEST_F(ArticoliItemsTest, TheRibbonTellsThePriceOriginFirstRuleFirst) {
    // The temporary QSettings object writes the file when it is destroyed at the end of the
    // statement. Only then are the variants reset, and openRights() loads a matricola equal to the
    // code just stored, which switches on the customer's own ribbon.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesOndraq", "345678");
    CustomerVariants::resetForTests();
    openRights({}, {{"matricola", "345678"}});
    auto pellavo = std::make_shared<DocT>();
    pellavo->clienteFornitoreKey = "C00001";
    pellavo->clienteFornitoreCodStrutturato = "KX-001";
    // A copy that differs only in the structured code, KY-001 instead of KX-001. The different
    // ribbons in the table can therefore come only from that code.
    auto other = std::make_shared<DocT>(*pellavo);
    other->clienteFornitoreCodStrutturato = "KY-001";

    const QColor pellavoColor = QColor::fromRgba(0xFF53C8A9), deepOrange700 = QColor::fromRgba(0xFFE64A19),
                 purple700 = QColor::fromRgba(0xFF7B1FA2), green700 = QColor::fromRgba(0xFF388E3C);
    struct Case {
        std::shared_ptr<DocT> doc;
        QString listTipo;
        bool upz;
        QString listText, cardText;
        QColor color;
    };
    // The rows run from the strongest rule to the weakest. The KX customer beats every list type,
    // "C" and "O" beat the last-price flag, the flag alone gives "CLIENTE", and nothing set gives
    // no ribbon. The fourth row shows the order at work: with "C" and the flag both set, the
    // contract wins.
    const QList<Case> cases = {
        {pellavo, "C", true, "PELLAV.", "PELLAV.", pellavoColor},
        {pellavo, "O", false, "PELLAV.", "PELLAV.", pellavoColor},
        {pellavo, "", false, "PELLAV.", "PELLAV.", pellavoColor},
        {other, "C", true, "CONTRAT.", "CONTRAT", deepOrange700},
        {nullptr, "C", false, "CONTRAT.", "CONTRAT", deepOrange700},
        {nullptr, "O", true, "OFFERTA", "OFFERTA", purple700},
        {other, "", true, "CLIENTE", "CLIENTE", green700},
        {nullptr, "", false, "", "", QColor()},
    };
    for (const Case& c : cases) {
        Articoli a = articolo("A", 1, 0, 1);
        a.listTipo = c.listTipo;
        a.listUPZ = c.upz;
        for (const Layout layout : {Layout::List, Layout::Card, Layout::Single}) {
            auto* item = show(layout, a, c.doc);
            const auto ribbon = ribbonOf(item);
            // The single item uses the card's wording and corner; only the list row has its own.
            // The contract text differs by just the final point.
            const QString expected = layout == Layout::List ? c.listText : c.cardText;
            const std::string where = c.listTipo.toStdString() + " layout " + std::to_string(int(layout));
            // An empty expected text means that no ribbon at all may exist, not a ribbon without
            // words.
            if (expected.isEmpty()) {
                EXPECT_FALSE(ribbon) << where;
            } else {
                ASSERT_TRUE(ribbon) << where;
                EXPECT_EQ(ribbon->text, expected) << where;
                EXPECT_EQ(ribbon->color, c.color) << where;
                EXPECT_EQ(item->findChild<SlantRibbonWidget*>()->corner(),
                          layout == Layout::List ? SlantRibbon::Corner::BottomRight
                                                 : SlantRibbon::Corner::TopRight);
            }
            delete item;
        }
    }
}

TEST_F(ArticoliItemsTest, TheListRowsRibbonLeavesThePriceWhole) {
    openRights({});
    for (const QString& listTipo : {QStringLiteral("C"), QStringLiteral("O")}) {
        Articoli a = articolo("A", 1, 0, 1);
        a.listTipo = listTipo;
        a.listPrezzo = 37.45;
        a.listOrigPrezzo = 41.2;
        auto* item = show(Layout::List, a);
        // Lets the layout place the widgets before their positions are read.
        QCoreApplication::processEvents();
        auto* ribbon = item->findChild<SlantRibbonWidget*>();
        auto* price = item->findChild<ShrinkToFitLabel*>("prezzo");
        ASSERT_NE(ribbon, nullptr) << listTipo.toStdString();
        ASSERT_NE(price, nullptr) << listTipo.toStdString();
        // The text actually drawn must equal the full text, so the price has not been cut to make
        // room for the ribbon.
        EXPECT_EQ(price->shownText(), price->text());
        // The two widgets may have different parents, so both rectangles are converted to the
        // item's coordinates before they are compared.
        const QRect priceArea(price->mapTo(item, QPoint()), price->size());
        const QRect ribbonArea(ribbon->mapTo(item, QPoint()), ribbon->size());
        EXPECT_FALSE(priceArea.intersects(ribbonArea))
            << listTipo.toStdString() << ": price " << priceArea.x() << "+" << priceArea.width() << ","
            << priceArea.y() << "+" << priceArea.height() << " ribbon " << ribbonArea.x() << ","
            << ribbonArea.y();
        delete item;
    }
}

TEST_F(ArticoliItemsTest, TheListRowShowsItsCodesWholeInANarrowWindow) {
    openRights({{"articoli_showsaldi", 1}});
    Articoli a = articolo("ABCD1234", 7, 1, 3);
    a.codStrutturato = "PN-BLU-0042";
    a.barcodeDef = "8012345678901";
    a.listTipo = "O";
    a.listPrezzo = 37.45;
    auto* item = show(Layout::List, a);
    QCoreApplication::processEvents();
    auto* codes = item->findChild<ArticoliListItemInfos*>();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->texts(), (QStringList{"ABCD1234", "PN-BLU-0042", "8012345678901"}));
    // The visible part must be at least as wide as the content wants to be, so all three codes can
    // be read without scrolling at the row's width of 400.
    EXPECT_GE(codes->viewport()->width(), codes->widget()->sizeHint().width());
}

TEST_F(ArticoliItemsTest, AChangeOfOneArticleRefreshesOnlyItsItem) {
    // These rows serve the refresh, which goes to the database. The items themselves start from
    // the in-memory figures 1, 0 and 1.
    addIva("22", 22);
    addListino("1", "Listino base");
    addArticolo("A");
    addArticolo("B");
    openRights({{"articoli_showsaldi", 1}}, {{"listinoDef", "1"}});
    auto* itemA = show(Layout::List, articolo("A", 1, 0, 1));
    auto* itemB = show(Layout::List, articolo("B", 1, 0, 1));
    QSignalSpy refreshedA(itemA, &ArticoliBaseItemState::refreshed);
    QSignalSpy refreshedB(itemB, &ArticoliBaseItemState::refreshed);
    // Both articles get the same new stock after the items are built. B therefore has new figures
    // waiting too, and keeping its old ones shows that it was not refreshed.
    for (const char* codice : {"A", "B"})
        company.insert("SaldiMag", {{"articolo", codice},
                                    {"magazzino", "M1"},
                                    {"esistenzaFisc", 8},
                                    {"impegnato", 2},
                                    {"ordinato", 5},
                                    {"disponibilitaFisc", 11}});

    eventbus().fire(ChangedArticoloEvent("A"));
    ASSERT_TRUE(processEventsUntil([&] { return refreshedA.count() == 1; }));
    // Gives B's item time to refresh by mistake before the count is read.
    processEventsFor(100ms);
    EXPECT_EQ(refreshedB.count(), 0);
    // A now shows the stored row, with 8 - 2 = 6 as its third figure. B still shows 1 - 0 = 1 from
    // memory.
    EXPECT_EQ(plainText(itemA->findChild<QLabel*>("saldiFigures")), "E: 8  I: 2  C: 6  O: 5  D: 11");
    EXPECT_EQ(plainText(itemB->findChild<QLabel*>("saldiFigures")), "E: 1  I: 0  C: 1  O: 0  D: 1");
}

TEST_F(ArticoliItemsTest, TheMoreOptionsEntriesFollowTheRights) {
    Articoli plain = articolo("A", 1, 0, 1);
    Articoli sized = plain;
    sized.taglia = "M";
    sized.colore = "Blu";
    const QString pre = ArticoliMoreOptions::preOrdine, rett = ArticoliMoreOptions::rettificaSaldi,
                  tc = ArticoliMoreOptions::taglieColori, et = ArticoliMoreOptions::etichette;
    // articolo is a reference, so plain and sized have to outlive the table. entries has three
    // meanings: no value for no button, an empty list for a button whose menu is empty, and
    // otherwise the exact entries in order.
    struct Case {
        QString name;
        QVariantMap rights, columns;
        bool labelPrinter;
        const Articoli& articolo;
        std::optional<QStringList> entries; // none: no button
    };
    // Both switches are needed. The row with only the first one set expects no button, even for an
    // article with a size and a colour.
    const QVariantMap taglieColori = {{"gestioneTaglieColori", -1}, {"gestioneTaglieColoriAdv", -1}};
    // The label right alone brings up the button only when a label printer is chosen. In "all with
    // labels" no printer is set, yet the label entry is listed, because other rights already bring
    // the button. An article without size and colour still gets the button from the two switches,
    // but its menu stays empty.
    const QList<Case> cases = {
        {"no rights", {}, {}, false, plain, std::nullopt},
        {"pre-orders", {{"articoli_preordini", true}}, {}, false, plain, QStringList{pre}},
        {"adjustments", {{"articoli_rettifiche", true}}, {}, false, plain, QStringList{rett}},
        {"all with labels",
         {{"articoli_preordini", true}, {"articoli_rettifiche", true}, {"articoli_labels_print", true}},
         taglieColori,
         false,
         sized,
         QStringList{pre, rett, tc, et}},
        {"labels without printer", {{"articoli_labels_print", true}}, {}, false, plain, std::nullopt},
        {"labels with printer", {{"articoli_labels_print", true}}, {}, true, plain, QStringList{et}},
        {"sizes and colours, article without", {}, taglieColori, false, plain, QStringList{}},
        {"sizes and colours", {}, taglieColori, false, sized, QStringList{tc}},
        {"only the simple sizes switch", {}, {{"gestioneTaglieColori", -1}}, false, sized, std::nullopt},
        {"stock hidden",
         {{"articoli_preordini", true}, {"articoli_rettifiche", true}, {"articoli_hide_saldimag", true}},
         {},
         false,
         plain,
         std::nullopt},
    };
    for (const Case& c : cases) {
        // The printer preference and the rights are both set before the item is built, as the
        // button is looked up right after.
        PrefManager::changePrinterLabelArticoli(c.labelPrinter ? PrinterLabelArticoliType::orvane_plus
                                                               : PrinterLabelArticoliType::none);
        openRights(c.rights, c.columns);
        auto* item = show(Layout::List, c.articolo);
        auto* button = item->findChild<ArticoliMoreOptions*>();
        if (!c.entries) {
            EXPECT_EQ(button, nullptr) << c.name.toStdString();
        } else if (button) {
            QTest::mouseClick(button, Qt::LeftButton);
            // The menu is found by name under the button, so it must stay the button's child and
            // be open without blocking once the click returns.
            auto* menu = button->findChild<QMenu*>("moreOptionsMenu");
            ASSERT_NE(menu, nullptr) << c.name.toStdString();
            QStringList entries;
            for (const QAction* action : menu->actions())
                entries << action->text();
            EXPECT_EQ(entries, *c.entries) << c.name.toStdString();
            // The open menu is closed before its item is deleted, and the short wait further down
            // handles the events left over from both before the next case.
            menu->close();
        } else {
            ADD_FAILURE() << "no button: " << c.name.toStdString();
        }
        delete item;
        processEventsFor(1ms);
    }
}

TEST_F(ArticoliItemsTest, AListRowInsideADocumentHasNoMoreOptions) {
    openRights({{"articoli_preordini", true}, {"articoli_rettifiche", true}});
    auto doc = std::make_shared<DocT>();
    doc->clienteFornitoreKey = "C00001";
    // The first check shows that these rights do give a button, so its absence in the second comes
    // from the document alone.
    EXPECT_NE(show(Layout::List, articolo("A", 1, 0, 1))->findChild<ArticoliMoreOptions*>(), nullptr);
    EXPECT_EQ(show(Layout::List, articolo("B", 1, 0, 1), doc)->findChild<ArticoliMoreOptions*>(), nullptr);
}
