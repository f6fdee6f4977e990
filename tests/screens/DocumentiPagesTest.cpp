/*
 * Opens a document in its detail and checks the separate pages: the rows, the transport data, the
 * profit and the catalogue. A test stores or prepares the document, opens it, chooses a tab and
 * reads the visible widgets by object name. Choices made on the transport page are also checked on
 * the document the detail holds, which the pages share. The last test leaves through the app bar
 * and looks at the event and the table.
 */
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPageState.h"
#include "screens/documenti/DocumentRowsListItem.h"
#include "screens/documenti/DocumentiAnalisiGuadagnoPage.h"
#include "screens/documenti/DocumentiTrasportoPage.h"
#include "shell/ItemInfo.h"
#include "shell/OVMDrawerFiltersItem.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/SlantRibbonWidget.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;

namespace {
// The helpers work on the cells of the transport page, found by object name. A cell that is not
// visible is treated as missing, so null stands for "not shown".
class DocumentiPagesTest : public DocumentiFixture {
protected:
    // Adds an alternative destination to customer C00001; code 002 gets the key C00001002. The
    // address is the same for all, so tests tell them apart by name.
    void addDestinazione(const QString& codice, const QString& nome) {
        company.insert("DestDiverse", {{"fullKey", "C00001" + codice},
                                       {"fullKeyCliFor", "C00001"},
                                       {"flagCF", "C"},
                                       {"clienteFornitore", "00001"},
                                       {"codice", codice},
                                       {"nome", nome},
                                       {"indirizzo", "Via Po 3"},
                                       {"cap", "10100"},
                                       {"comune", "Torino"},
                                       {"provincia", "TO"}});
    }

    // The tab is chosen first, so that the page is the current one and its cells count as visible.
    DocumentiTrasportoPage* trasporto() {
        chooseTab(Tab::trasporto);
        return qobject_cast<DocumentiTrasportoPage*>(details()->page(Tab::trasporto));
    }

    // Several widgets may carry the same name, for instance hidden ones, so the first visible one
    // is taken.
    static QWidget* cell(DocumentiTrasportoPage* page, const char* name) {
        for (QWidget* candidate : page->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }

    // Taps the cell and picks the destination of that name on the selection page.
    static bool pick(DocumentiTrasportoPage* page, const char* name, const QString& nome) {
        // The cell must be visible: tapCell() uses it without checking.
        tapCell(page, name);
        QWidget* row = nullptr;
        // Searches all widgets of the application, because the selection page is not a child of
        // the transport page. If the row does not turn up in time the helper returns false.
        const bool shown = processEventsUntil([&row, &nome] {
            for (QWidget* candidate : QApplication::allWidgets())
                if (candidate->objectName() == QLatin1String("destDiversaRow") && candidate->isVisible() &&
                    candidate->findChild<QLabel*>(QStringLiteral("nome"))->text() == nome)
                    row = candidate;
            return row != nullptr;
        });
        if (!shown)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        // Gives the selection page time to close and the choice time to reach the document.
        processEventsFor(600ms);
        return true;
    }

    // Returns an empty text when the cell or its value label is missing, which differs from the
    // "IDEM" of a cell without a choice.
    static QString cellText(DocumentiTrasportoPage* page, const char* name) {
        QWidget* found = cell(page, name);
        auto* value = found ? found->findChild<QLabel*>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QString();
    }

    // The texts of the visible labels under the widget, in creation order.
    static QString shownTexts(QWidget* widget) {
        QStringList texts;
        for (QWidget* child : widget->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            // Text is shown by two kinds of label, and both have to be read to get all that the
            // user sees.
            if (auto* label = qobject_cast<QLabel*>(child))
                texts << label->text();
            else if (auto* fitted = qobject_cast<ShrinkToFitLabel*>(child))
                texts << fitted->text();
        }
        return texts.join(QLatin1Char('|'));
    }

    // Null when the cell is not shown or has no clear button.
    static QToolButton* clearButton(DocumentiTrasportoPage* page, const char* name) {
        QWidget* found = cell(page, name);
        return found ? found->findChild<QToolButton*>(QStringLiteral("clearButton")) : nullptr;
    }

    // Clicks near the left edge, at half the height, so the tap lands on the cell itself rather
    // than on something placed further right. The pause lets a page opened by the tap appear, so
    // its absence can be checked straight afterwards.
    static void tapCell(DocumentiTrasportoPage* page, const char* name) {
        auto* ink = cell(page, name)->findChild<InkWell*>(QStringLiteral("infoCell"));
        QTest::mouseClick(ink, Qt::LeftButton, {}, QPoint(20, ink->height() / 2));
        processEventsFor(500ms);
    }

    static QString shownSpedizione(DocumentiTrasportoPage* page) {
        return shownTexts(cell(page, "spedizione"));
    }
};
} // namespace

// Stores five rows, each with another trait, and reads them back in reverse: items[0] is the last
// one stored, items[4] the return.
TEST_F(DocumentiPagesTest, RowItemsShowReturnsDiscountsAndThePriceOrigin) {
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"), 2, {{"flagReso", -1}});
    storeRow(doc, QStringLiteral("00002"), 1, {{"sconto1", 10}, {"sconto2", 5}, {"tipoPrezzo", "C"}});
    storeRow(doc, QStringLiteral("00001"), 1, {{"tipoPrezzo", "M"}});
    storeRow(doc, QStringLiteral("00002"), 1, {{"tipoPrezzo", "O"}});
    storeRow(doc, QStringLiteral("00002"), 1, {{"tipoPrezzo", "F"}});
    open(doc);
    chooseTab(Tab::dettaglio);
    EXPECT_EQ(detailSubtitle(), QStringLiteral("5 prodotti"));

    const auto items = visibleRows<DocumentRowsListItem>();
    ASSERT_EQ(items.size(), 5);
    const auto text = [](DocumentRowsListItem* item, const char* name) {
        return item->findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    const auto ribbon = [](DocumentRowsListItem* item) {
        auto* corner = item->findChild<SlantRibbonWidget*>();
        return corner ? corner->ribbon().text : QString();
    };
    // Newest first.
    EXPECT_EQ(ribbon(items[0]), QStringLiteral("OFFERTA"));
    // The two price types O and F share the same ribbon.
    EXPECT_EQ(ribbon(items[1]), QStringLiteral("OFFERTA"));
    EXPECT_EQ(ribbon(items[2]), QStringLiteral("MANUALE"));
    EXPECT_EQ(ribbon(items[3]), QStringLiteral("CONTRAT."));
    // The two discounts, 10 and 5, are joined with a plus sign at the end of the line.
    EXPECT_TRUE(text(items[3], "dettaglio").endsWith(QStringLiteral(" Sc.: 10+5")))
        << text(items[3], "dettaglio").toStdString();
    EXPECT_FALSE(text(items[2], "dettaglio").contains(QStringLiteral("Sc.:")));
    EXPECT_EQ(ribbon(items[4]), QString()) << "a list price has no ribbon";
    // The row is stored with quantity 2 and the return flag; the sign is added for display, in the
    // quantity and in the total: 2 × 10 reads -20.
    EXPECT_TRUE(text(items[4], "dettaglio").startsWith(QStringLiteral("-2")))
        << text(items[4], "dettaglio").toStdString();
    EXPECT_TRUE(text(items[4], "totale").contains(QStringLiteral("-20")))
        << text(items[4], "totale").toStdString();
}

TEST_F(DocumentiPagesTest, TheShipperReadsDestinatarioVettoreOrMittente) {
    // The last case uses a letter that stands for none of the three and shows that the sender is
    // the fallback.
    const QList<std::pair<const char*, const char*>> cases{
        {"D", "Destinatario"}, {"V", "Vettore"}, {"M", "Mittente"}, {"X", "Mittente"}};
    for (const auto& [spedizione, text] : cases) {
        SCOPED_TRACE(spedizione);
        DocT doc = storedDoc(QStringLiteral("DT"));
        doc.spedizione = QString::fromLatin1(spedizione);
        open(doc);
        EXPECT_TRUE(shownSpedizione(trasporto()).contains(QString::fromLatin1(text)));
        // Leaves this document before the next round opens its own.
        back();
    }
}

// The destinations belong to a customer or supplier, so without one their cells are not shown at
// all.
TEST_F(DocumentiPagesTest, ADocumentWithoutCustomerOrSupplierShowsOnlyTheShipper) {
    DocT doc = storedDoc(QStringLiteral("DT"));
    // The customers' keys start with C; this one starts with X.
    doc.clienteFornitoreKey = QStringLiteral("X00001");
    open(doc);
    DocumentiTrasportoPage* page = trasporto();
    EXPECT_NE(cell(page, "spedizione"), nullptr);
    EXPECT_EQ(cell(page, "destDiversa"), nullptr);
    EXPECT_EQ(cell(page, "destMerce"), nullptr);
}

// The goods destination depends on the alternative one: as long as that is not set, tapping the
// goods cell does nothing.
TEST_F(DocumentiPagesTest, WithoutAlternativeDestinationBothReadIdemAndTheGoodsOneCannotBeChosen) {
    // There is a destination to choose from, so the selection page stays closed because of the
    // rule and not for want of entries.
    addDestinazione("001", "Magazzino Nord");
    open(storedDoc(QStringLiteral("DT")));
    DocumentiTrasportoPage* page = trasporto();
    EXPECT_EQ(cellText(page, "destDiversa"), QStringLiteral("IDEM"));
    EXPECT_EQ(cellText(page, "destMerce"), QStringLiteral("IDEM"));
    EXPECT_EQ(clearButton(page, "destDiversa"), nullptr);
    EXPECT_EQ(clearButton(page, "destMerce"), nullptr);

    tapCell(page, "destMerce");
    EXPECT_EQ(DialogDriver::visible<SelectPage>(), nullptr);
}

// Goes through the dependency between the two cells: choosing the first opens up the second, and
// clearing the first empties both.
TEST_F(DocumentiPagesTest, TheAlternativeDestinationIsPickedAmongTheCustomersAndItsClearClearsTheGoodsOne) {
    addDestinazione("001", "Magazzino Nord");
    addDestinazione("002", "Cantiere Sud");
    open(storedDoc(QStringLiteral("DT")));
    DocumentiTrasportoPage* page = trasporto();

    ASSERT_TRUE(pick(page, "destDiversa", QStringLiteral("Magazzino Nord")));
    // The document keeps the code, while the cell shows the name and, from the next line on, the
    // address.
    EXPECT_EQ(details()->doc()->destDiversa, QStringLiteral("001"));
    EXPECT_TRUE(cellText(page, "destDiversa").startsWith(QStringLiteral("Magazzino Nord\n")));
    // A cell with a destination takes the larger height for the address; the other one, still
    // empty, keeps the plain height.
    EXPECT_EQ(cell(page, "destDiversa")->height(), DocumentiTrasportoPage::filledCellHeight);
    EXPECT_EQ(cell(page, "destMerce")->height(), DocumentiTrasportoPage::cellHeight);

    ASSERT_TRUE(pick(page, "destMerce", QStringLiteral("Cantiere Sud")));
    EXPECT_EQ(details()->doc()->destMerce, QStringLiteral("002"));
    ASSERT_NE(clearButton(page, "destMerce"), nullptr);

    // Only the first cell's button is pressed; that the goods destination goes too is the point of
    // the checks below.
    QTest::mouseClick(clearButton(page, "destDiversa"), Qt::LeftButton);
    processEventsFor(300ms);

    EXPECT_TRUE(details()->doc()->destDiversa.isEmpty());
    EXPECT_TRUE(details()->doc()->destMerce.isEmpty());
    EXPECT_EQ(cellText(page, "destDiversa"), QStringLiteral("IDEM"));
    EXPECT_EQ(cellText(page, "destMerce"), QStringLiteral("IDEM"));
}

// The destination is set and saved before the document is marked as sent, since afterwards the
// page offers no way to change it.
TEST_F(DocumentiPagesTest, OnASentDocumentTheDestinationsAreReadOnly) {
    addDestinazione("001", "Magazzino Nord");
    DocT doc = storedDoc(QStringLiteral("DT"));
    storeRow(doc, QStringLiteral("00001"));
    waitForTask(doc.changeDestDiversa(QStringLiteral("001")));
    waitForTask(doc.save());
    markSent(doc.id, -1);
    // Read again from the table, because the mark was made by id and the copy held here does not
    // carry it.
    open(reread(doc.id));
    DocumentiTrasportoPage* page = trasporto();
    ASSERT_TRUE(cellText(page, "destDiversa").startsWith(QStringLiteral("Magazzino Nord")));
    // The chosen destination stays readable, but neither its clear button nor a tap can change it.
    EXPECT_EQ(clearButton(page, "destDiversa"), nullptr);

    tapCell(page, "destDiversa");
    EXPECT_EQ(DialogDriver::visible<SelectPage>(), nullptr);
}

// Only article 00001 has a price in the last-cost list, so the test also covers an article whose
// cost is unknown.
TEST_F(DocumentiPagesTest, TheProfitPageShowsValueCostAndGainOfTheStoredRows) {
    loadDocParams({{"documenti_analisiguadagno", true}});
    addListino("UCA", "Ultimo costo");
    addPrezzo("00001", "UCA", 6);
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"), 2);
    storeRow(doc, QStringLiteral("00002"), 1);
    open(doc);
    chooseTab(Tab::analisi);
    auto* page = qobject_cast<DocumentiAnalisiGuadagnoPage*>(details()->page(Tab::analisi));
    // The figures are computed after the page opens; until then the optional is empty.
    ASSERT_TRUE(processEventsUntil([page] { return page->analisi().has_value(); }));
    processEventsFor(100ms);

    // Collects the texts of the visible widget of that name, or an empty text if there is none, in
    // which case the checks below fail with nothing printed.
    const auto shown = [page](const char* name) {
        QWidget* found = nullptr;
        for (QWidget* candidate : page->findChildren<QWidget*>(QString::fromLatin1(name)))
            if (candidate->isVisible())
                found = candidate;
        return found ? shownTexts(found) : QString();
    };
    // 2 × 10 + 1 × 10 of value against 2 × 6 of cost; the article without a last cost counts 0.
    EXPECT_TRUE(shown("totali").contains(QStringLiteral("30,00"))) << shown("totali").toStdString();
    EXPECT_TRUE(shown("totali").contains(QStringLiteral("12,00"))) << shown("totali").toStdString();
    // The gain is the difference of the two totals: 30 - 12 = 18.
    EXPECT_TRUE(shown("ricavi").contains(QStringLiteral("18,00"))) << shown("ricavi").toStdString();
    QStringList descrizioni;
    for (auto* band : page->findChildren<ShrinkToFitLabel*>(QStringLiteral("itemDescrizione")))
        if (band->isVisible())
            descrizioni << band->text();
    // The row stored last comes first, as on the page of the rows.
    EXPECT_EQ(descrizioni, (QStringList{QStringLiteral("Riga 00002"), QStringLiteral("Riga 00001")}));
}

// Inside a document the catalogue takes its settings from the document: it offers a filter for
// earlier purchases, but no switch for prices with VAT.
TEST_F(DocumentiPagesTest, TheCatalogueTabFiltersWhatTheDocumentsPartyBoughtAndTakesItsGrossPriceFlag) {
    open(storedDoc());
    auto* catalogue = details()->page(Tab::articoli)->findChild<ArticoliPageState*>();
    ASSERT_NE(catalogue, nullptr);
    QStringList titles;
    for (const auto& item : catalogue->buildFilterDrawerItems())
        titles << item->title;
    // The first entry has an empty title, so the comparison covers it and the three that follow.
    EXPECT_EQ(titles.mid(0, 4), (QStringList{QString(), QStringLiteral("Acquistati precedentemente"),
                                             QStringLiteral("Marca"), QStringLiteral("Posizione")}));
    EXPECT_FALSE(titles.contains(QStringLiteral("Prezzi ivati")));
    EXPECT_FALSE(catalogue->addIcon());
    EXPECT_FALSE(catalogue->lordo());
    // Changed on the document alone, with no reload in between: the catalogue reads the flag at
    // the moment it is asked.
    details()->doc()->flagLordo = true;
    EXPECT_TRUE(catalogue->lordo());
}

// The catalogue's inner page replaces the app bar, so its back button could bypass the document's
// closing. The document here is empty and must be removed on leaving.
TEST_F(DocumentiPagesTest, BackFromACataloguePageGoesThroughTheDocumentsSave) {
    const DocT doc = newEmptyDoc();
    open(doc);
    auto* catalogue = qobject_cast<ArticoliFragment*>(details()->page(Tab::articoli));
    ASSERT_NE(catalogue, nullptr);
    // The new catalogue page publishes its own app bar.
    QTest::mouseClick(catalogue->bottomBar()->button(ArticoliInnerFragment::categorie), Qt::LeftButton);
    processEventsFor(400ms);

    // Leaves from the inner page's app bar, not from the one the detail opened with.
    back();

    // Exactly one event, and it reports a deletion: leaving discards the empty document instead of
    // saving it, and the table is left without it.
    ASSERT_EQ(docEvents.size(), 1);
    EXPECT_TRUE(docEvents.first().deleted);
    EXPECT_EQ(company.count(QStringLiteral("DocT")), 0);
}
