/*
 * Drives the statement of open items through its widgets: what it lists and totals, which menu
 * entries it offers, printing, the way into the cash-in page and the way into a document, first
 * alone and then inside the party detail. SetUp fills the local database; a test then calls
 * openParams for parameters and rights before it shows the screen, and rows() and page() read the
 * widgets shown. Results of a tap arrive later, so checks wait with processEventsUntil, or let
 * events run for a fixed time where nothing should happen.
 */
#include "screens/incassi/EstrattoContoFragment.h"
#include "DialogDriver.h"
#include "IncassiFixture.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/NumberDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QMenu>

using namespace std::chrono_literals;
using Popup = EstrattoContoFragment::PopupItems;

namespace {
// Open items of one customer: three due, one already paid, one settlement row of an earlier cash-in and
// one made on the device.
class EstrattoContoFragmentTest : public IncassiFixture {
protected:
    void SetUp() override {
        party("C00001", "Rossi Mario");
        // The last number is the day of March 2024 on which the item falls due, so this row shows
        // as 01/03/2024 and the tests can tell rows apart by date.
        scadenza("C00001", "0000000101", 60, 1);
        scadenza("C00001", "0000000102", 70, 2);
        // Nothing is left open here, so the statement must leave it out although its importo is
        // 50.
        scadenza("C00001", "0000000103", 50, 3, {{"residuo", 0}});
        // A settlement row must be neither listed nor summed: counted in, it would bring the total
        // down from 155,50 to 135,50.
        scadenza("C00001", "0000000900", -20, 4, {{"local", -1}, {"tipo", "P"}});
        // Made on the device but still open, so it is listed as the third row. It has no server
        // document, which the tap test relies on.
        scadenza("C00001", "0000000104", 25.5, 5, {{"local", -1}});
    }
};
} // namespace

TEST_F(EstrattoContoFragmentTest, ListsTheOpenItemsWithTheirTotal) {
    openParams();
    showStatement("C00001", "Rossi Mario");
    QStringList dates;
    for (EstrattoContoListItem* row : rows())
        dates << texts(row->findChild<QWidget*>("dataScad"));
    // The order counts as well as the content: days 3 and 4 are missing because those rows are
    // paid or a settlement.
    EXPECT_EQ(dates, (QStringList{"01/03/2024", "02/03/2024", "05/03/2024"}));
    EXPECT_EQ(texts(rows()[0]->findChild<QWidget*>("residuo")), QStringLiteral("€ 60,00"));
    // The plain statement has no tick boxes; the same rows on the cash-in page do.
    EXPECT_EQ(rows()[0]->findChild<QCheckBox*>(), nullptr);
    QWidget* totals = window.findChild<QWidget*>("totaliRow");
    ASSERT_NE(totals, nullptr);
    // 60 + 70 + 25,50 = 155,50. The label and the amount are separate texts, which texts() joins
    // with a bar.
    EXPECT_EQ(texts(totals), QStringLiteral("Totale|€ 155,50"));
    EXPECT_EQ(bloc->provider().title, QStringLiteral("Estratto Conto"));
    EXPECT_EQ(bloc->provider().subtitle, QStringLiteral("Rossi Mario"));
}

TEST_F(EstrattoContoFragmentTest, APartyWithoutOpenItemsShowsTheEmptyBody) {
    openParams();
    // SetUp stores nothing under C00009, so the query for this key finds no items.
    showStatement("C00009", "Rossi Mario");
    EXPECT_NE(window.findChild<QWidget*>("emptyBody"), nullptr);
    EXPECT_EQ(window.findChild<QWidget*>("totaliRow"), nullptr);
}

TEST_F(EstrattoContoFragmentTest, TheMenuFollowsRightsPrinterAndTransportDocumentMode) {
    struct Case {
        const char* name;
        QVariantMap rights;
        bool printer;
        bool ddt;
        std::optional<QList<Popup>> entries; // none: no menu button
    };
    // Printing depends on the printer alone. Both cash-in entries need the incassi right, and
    // transport document mode takes away the typed amount but keeps the selection. The pagamenti
    // right gives nothing here because the party is a customer.
    const QList<Case> cases{
        {"nothing", {}, false, false, std::nullopt},
        {"printer only", {}, true, false, QList<Popup>{Popup::STAMPA}},
        {"cash-ins", {{"incassi", true}}, false, false, QList<Popup>{Popup::IMPORTO, Popup::SELEZIONA}},
        {"cash-ins and printer",
         {{"incassi", true}},
         true,
         false,
         QList<Popup>{Popup::STAMPA, Popup::IMPORTO, Popup::SELEZIONA}},
        {"transport documents", {{"incassi", true}}, false, true, QList<Popup>{Popup::SELEZIONA}},
        {"payments only", {{"pagamenti", true}}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database and each calls openParams again, so these tables are
        // emptied first; otherwise the rows of the case before would still be there.
        company.db().execute("DELETE FROM Params");
        company.db().execute("DELETE FROM Listini");
        company.db().execute("DELETE FROM Pagamenti");
        openParams({{"contabilitaDDT", c.ddt ? -1 : 0}}, c.rights);
        // The printer choice outlives a case, so it is set both ways and not just when a printer
        // is wanted.
        PrefManager::changePrinter(c.printer ? PrinterType::PDF : PrinterType::NONE);
        showStatement("C00001", "Rossi Mario");
        QMenu* menu = openMenu();
        // No entries means that the menu button itself is missing, which openMenu reports as null.
        // The continue also keeps the code below from reading an empty optional.
        if (!c.entries) {
            EXPECT_EQ(menu, nullptr);
            continue;
        }
        ASSERT_NE(menu, nullptr);
        QStringList expected;
        for (const Popup item : *c.entries)
            expected << EstrattoContoFragment::popupItemText(item);
        QStringList shown;
        for (QAction* action : menu->actions())
            shown << action->text();
        // Comparing the lists checks the order of the entries too, while the wording comes from
        // popupItemText on both sides.
        EXPECT_EQ(shown, expected);
        // The menu is closed and its events run before the next case puts up another statement.
        menu->close();
        processEventsFor(50ms);
    }
}

TEST_F(EstrattoContoFragmentTest, TheStatementPrintsItsRowsAndReportsAFailure) {
    openParams();
    PrefManager::changePrinter(PrinterType::PDF);
    showStatement("C00001", "Rossi Mario");
    choose("Stampa estratto");
    ASSERT_TRUE(processEventsUntil([this] { return !prints->estratti.isEmpty(); }));
    // One print job with three rows: the paid item and the settlement row are not printed either.
    EXPECT_EQ(prints->estratti, QList<int>{3});

    // Set after the first print has been recorded, so that just the second one fails.
    prints->fail = true;
    choose("Stampa estratto");
    EXPECT_TRUE(processEventsUntil([this] { return toasts().contains("Si è verificato un errore"); }));
}

TEST_F(EstrattoContoFragmentTest, ATypedAmountOfZeroOpensNothingAndAnotherOpensThePage) {
    openParams({}, {{"incassi", true}});
    showStatement("C00001", "Rossi Mario");
    choose("Digita importo");
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
    EXPECT_TRUE(texts(DialogDriver::visible<NumberDialog>()).contains("Importo Incasso"));
    answerNumber("0");
    // There is no event to wait for when nothing happens, so a page opened by mistake gets time to
    // appear before the check.
    processEventsFor(300ms);
    EXPECT_EQ(page(), nullptr);

    choose("Digita importo");
    answerNumber("100");
    ASSERT_TRUE(processEventsUntil([] { return page() != nullptr; }));
    EXPECT_EQ(page()->state().importo(), 100);
    // Nothing is ticked yet, so the whole typed amount is still to be assigned.
    EXPECT_EQ(page()->state().totaleResiduo(), 100);
}

TEST_F(EstrattoContoFragmentTest, ASavedCashInReloadsTheStatement) {
    openParams({{"cassa1", "CON"}}, {{"incassi", true}});
    showStatement("C00001", "Rossi Mario");
    choose("Seleziona scadenze");
    // The page loads its own statement after it opens, so both its existence and its loaded state
    // are awaited before rows are counted.
    ASSERT_TRUE(
        processEventsUntil([] { return page() && page()->statement()->modelsBloc().state().isLoaded(); }));
    processEventsFor(400ms);
    ASSERT_EQ(rows().size(), 3);
    EXPECT_NE(rows()[0]->checkBox(), nullptr);
    tap(rows()[0]);
    // The tick collects the item with the opposite sign: 155,50 - 60 = 95,50 remains.
    EXPECT_EQ(texts(shownChild(page(), "totaliRow")),
              QStringLiteral("Totale|€ 155,50|Incassato|€ -60,00|Residuo|€ 95,50"));
    tap(page()->confermaButton());
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<QWidget>() != nullptr; }));
    processEventsFor(300ms);
    QWidget* conferma = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == "confermaButton" && widget->isVisible())
            conferma = widget;
    tap(conferma);
    ASSERT_TRUE(processEventsUntil([] { return page() == nullptr; }));
    // The outcome of this wait is not tested itself; the comparison of dates below decides, and
    // shows which rows were there if the reload did not come.
    processEventsUntil([this] { return rows().size() == 2; });
    QStringList dates;
    for (EstrattoContoListItem* row : rows())
        dates << texts(row->findChild<QWidget*>("dataScad"));
    EXPECT_EQ(dates, (QStringList{"02/03/2024", "05/03/2024"}));
}

TEST_F(EstrattoContoFragmentTest, TheCashInPageStartsFromTheItemsAsStoredNow) {
    openParams({{"cassa1", "CON"}}, {{"incassi", true}});
    showStatement("C00001", "Rossi Mario");
    // Since the statement loaded: an instalment partly collected, and one whose document was deleted.
    company.db().execute("UPDATE Scadenze SET residuo = 30 WHERE serialeScad = '0000000102'");
    // The statement on screen still holds the old rows at this point, so the page can pass only by
    // reading the database again.
    company.db().execute("DELETE FROM Scadenze WHERE serialeScad = '0000000104'");
    choose("Seleziona scadenze");
    ASSERT_TRUE(
        processEventsUntil([] { return page() && page()->statement()->modelsBloc().state().isLoaded(); }));
    processEventsFor(400ms);
    EXPECT_EQ(rows().size(), 2);
    // 60 + 30 = 90: the partly collected item counts with its new residuo and the deleted one with
    // nothing.
    EXPECT_EQ(texts(shownChild(page(), "totaliRow")),
              QStringLiteral("Totale|€ 90,00|Incassato|€ 0,00|Residuo|€ 90,00"));
}

TEST_F(EstrattoContoFragmentTest, ATapOpensTheDocumentOfAServerItemOnly) {
    openParams();
    // The server knows a document for the first item only, so the second one takes the path where
    // none is found.
    server.documentsByDue.insert("0000000101",
                                 QJsonObject{{"id", 7}, {"tipoDoc", "FT"}, {"rows", QJsonArray()}});
    showStatement("C00001", "Rossi Mario");
    tap(rows()[2]);
    EXPECT_TRUE(toasts().contains(EstrattoContoListItem::noDocumentInfo));
    // Checked before the other taps, since those do send requests: the device item must be turned
    // down without asking the server.
    EXPECT_TRUE(server.requestsAt("/documento/get").empty());

    tap(rows()[1]);
    EXPECT_TRUE(processEventsUntil([this] { return toasts().contains("Documento non trovato"); }))
        << toasts().join(";").toStdString();

    tap(rows()[0]);
    ASSERT_TRUE(processEventsUntil([] { return detailPage() != nullptr; }));
    EXPECT_EQ(detailPage()->kind(), 3);
    const auto requests = server.requestsAt("/documento/get");
    // One request for the second row and one for the first; the last is the one that found its
    // document.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().query.queryItemValue("seriale"), "0000000101");
    EXPECT_EQ(requests.back().query.queryItemValue("isScad"), "true");
}

TEST_F(EstrattoContoFragmentTest, ThePartyDetailShowsTheStatementAndTheLedgerCard) {
    openParams({{"showSaldiCF", "C"}}, {{"clienti", 2}});
    showPartyDetail("C00001");
    const QList<ClientiFornitoriDetails::PagesType> pages = details()->pageTypes();
    // The page is looked up by type, so the test does not depend on its position among the tabs.
    details()->setCurrentIndex(pages.indexOf(ClientiFornitoriDetails::PagesType::estrattoConto));
    ASSERT_TRUE(
        processEventsUntil([] { return qobject_cast<EstrattoContoFragment*>(details()->currentPage()); }));
    processEventsFor(300ms);
    // Inside the detail the fragment sets the title on the detail page's own scaffold, not on the
    // bloc used when it is shown alone.
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Estratto Conto"));
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().subtitle, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(rows().size(), 3);

    details()->setCurrentIndex(pages.indexOf(ClientiFornitoriDetails::PagesType::schedaContabile));
    // The ledger card is fetched from the server, so the request proves that the page was really
    // opened.
    EXPECT_TRUE(processEventsUntil(
        [this] { return !server.requestsAt("/clientefornitore/schedacontabile").empty(); }));
    processEventsFor(300ms);
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Scheda Contabile"));
}
