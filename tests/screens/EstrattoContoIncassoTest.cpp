/*
 * Checks cash-ins and payments from end to end. A server database is built and downloaded as a
 * device would do it, the statement, cash-in page and till dialog are worked through their
 * widgets, and the result is read back from the tables. A save must leave one record with its
 * settlement rows, reduce or remove the items settled and move the party's balance by the same
 * amount. The later tests close the page while a save or a receipt is still under way, and follow
 * the new balance to the party card.
 */
#include "DialogDriver.h"
#include "IncassiFixture.h"
#include "InfoCells.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteTransaction.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/incassi/EstrattoContoConfirmDialog.h"
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "session/DatabaseUpdater.h"
#include "shell/ScaffoldBloc.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/NumberDialog.h"
#include "widgets/WaitingDialog.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// The company as the ERP server sends it: the customer C00001 with three instalments, two of them
// partly paid, and the supplier F00002 with two, one partly paid; the balances are what is still open.
//
//   serial      party   instalment  still open
//   0000000101  C00001       89,98       28,79   (partly paid)
//   0000000102  C00001      120,00      120,00
//   0000000103  C00001       50,00       17,50   (partly paid)
//   0000000201  F00002     -200,00      -75,40   (partly paid)
//   0000000202  F00002      -60,00      -60,00
class EstrattoContoIncassoTest : public IncassiFixture {
protected:
    // Runs before the base class destructor, so window still exists: the screens are taken down
    // first, and the updater is reset after nothing on screen can use it.
    ~EstrattoContoIncassoTest() override {
        window.tearDown();
        DatabaseUpdater::resetForTests();
    }

    void SetUp() override {
        ServerDatabaseBuilder serverDb{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
        // The row carries this device's id, and its rights cover both directions, incassi for
        // customers and pagamenti for suppliers. CON is the first register, where the tests expect
        // the till to put the amount.
        serverDb.insert("Params", {{"uniqueId", params.deviceId()},
                                   {"permissions", ParamsFixture::rights({{"incassi", true},
                                                                          {"pagamenti", true},
                                                                          {"sommario", true},
                                                                          {"clienti", 2},
                                                                          {"fornitori", 2}})},
                                   {"cassa1", "CON"},
                                   {"cassa1Name", "Contanti"},
                                   {"cassa2", "BAN"},
                                   {"cassa2Name", "Banca"},
                                   {"cassaAbbuoni", "ABB"},
                                   {"showSaldiCF", "X"}});
        // 28,79 + 120 + 17,50 = 166,29. The balance is stored apart from the items, so it has to
        // be kept equal to their open sum by hand when an item here changes.
        serverParty(serverDb, "C00001", "Bianchi Srl", 166.29);
        // -75,40 - 60 = -135,40; what is owed to a supplier is negative throughout.
        serverParty(serverDb, "F00002", "Carta Spa", -135.40);
        serverItem(serverDb, "C00001", "0000000101", 89.98, 28.79, 1);
        serverItem(serverDb, "C00001", "0000000102", 120, 120, 2);
        serverItem(serverDb, "C00001", "0000000103", 50, 17.50, 3);
        serverItem(serverDb, "F00002", "0000000201", -200, -75.40, 4);
        serverItem(serverDb, "F00002", "0000000202", -60, -60, 5);
        // The server keeps this packed copy, so each later download() brings back the same
        // starting state.
        server.database = serverDb.gzipped();
        download();
    }

    static void serverParty(ServerDatabaseBuilder& db, const QString& fullKey, const QString& name,
                            double saldo) {
        // The key is split into its parts: C00001 gives flagCF C and codice 00001. The balance
        // columns start equal, and saldoPrev is the one the tests read back.
        db.insert("ClientiFornitori", {{"fullKey", fullKey},
                                       {"flagCF", fullKey.left(1)},
                                       {"codice", fullKey.mid(1)},
                                       {"ragSociale", name},
                                       {"enabled", -1},
                                       {"locked", 0},
                                       {"tipoAnagrafica", "N"},
                                       {"saldo", saldo},
                                       {"saldoExtra", saldo},
                                       {"saldoPrev", saldo},
                                       {"saldoPrevExtra", saldo}});
    }

    static void serverItem(ServerDatabaseBuilder& db, const QString& fullKey, const QString& serial,
                           double importo, double residuo, int day) {
        QVariantMap row = scadenzaRow(fullKey, serial, importo, day);
        // Replaces whatever scadenzaRow put there, so that importo and residuo can differ as they
        // do on a partly paid item.
        row.insert("residuo", residuo);
        db.insert("Scadenze", row);
    }

    // The company's data from the server again, over whatever the device recorded.
    void download() {
        // settled() and the counts in the tests expect a single record, so the one left by an
        // earlier case has to go before the sync.
        company.db().execute("DELETE FROM IncassiPagamenti");
        company.db().execute("DELETE FROM Sommario");
        // An ASSERT needs a void function and leaves just this helper when it fails; the calling
        // test goes on.
        ASSERT_NO_THROW(waitForTask(DatabaseUpdater::fetchAndSync(false, 0, true)));
        // The sync has replaced the database content, so the parameters are opened again to take
        // the rights and registers from the new row.
        ASSERT_TRUE(waitForTask(Params::openParams()));
    }

    // The party's statement, as its detail shows it.
    void showStatementOf(const QString& fullKey) {
        showStatement(fullKey, fullKey == QLatin1String("C00001") ? QStringLiteral("Bianchi Srl")
                                                                  : QStringLiteral("Carta Spa"));
    }

    // Opens the cash-in or payment page from the statement shown: "Digita importo" with the amount
    // typed, or "Seleziona scadenze".
    void openPageFromStatement(const QString& typed = {}) {
        // An empty string selects the path without an amount, so an empty entry in the number
        // dialog cannot be tried through this helper.
        if (typed.isEmpty()) {
            choose(QStringLiteral("Seleziona scadenze"));
        } else {
            choose(QStringLiteral("Digita importo"));
            answerNumber(typed);
        }
        // The page existing is not enough: its own statement loads afterwards, and ticking by row
        // index needs the rows in place.
        ASSERT_TRUE(processEventsUntil(
            [] { return page() && page()->statement()->modelsBloc().state().isLoaded(); }));
        processEventsFor(400ms);
    }

    // The item ticked, CONFERMA on the page and on the till dialog; nothing waited for after.
    void collect(int row) {
        tap(rows()[row]);
        tap(page()->confermaButton());
        EstrattoContoConfirmDialog* till = tillDialog();
        ASSERT_NE(till, nullptr);
        // The till is confirmed as it opens, with no amount entered, because it already holds the
        // total on the first register.
        tap(till->findChild<QPushButton*>(QStringLiteral("confermaButton")));
    }

    // The first amount of each row: what the item has open.
    QStringList offered() const {
        QStringList amounts;
        for (EstrattoContoListItem* row : rows())
            amounts << texts(row->findChild<QWidget*>(QStringLiteral("importo")));
        return amounts;
    }

    QStringList shownDates() const {
        QStringList dates;
        for (EstrattoContoListItem* row : rows())
            dates << texts(row->findChild<QWidget*>(QStringLiteral("dataScad")));
        return dates;
    }

    QString importoInfo() const {
        // The amount sits in the title widget handed to the scaffold, so it is looked up there and
        // not among the children of the page.
        QWidget* title = page()->scaffoldBloc().provider().titleWidget;
        return texts(title ? title->findChild<QWidget*>(QStringLiteral("importoInfo")) : nullptr);
    }

    // importo and residuo of the server item, none once it has gone.
    std::optional<std::pair<double, double>> item(const QString& serial) {
        // The condition on local keeps out rows made on the device, so a settlement row cannot be
        // taken for the server item.
        const QList<QVariantMap> found =
            company.db().select("SELECT * FROM Scadenze WHERE local = 0 AND serialeScad = ?", {serial});
        if (found.isEmpty())
            return std::nullopt;
        return std::pair{found.first()["importo"].toDouble(), found.first()["residuo"].toDouble()};
    }

    double saldoPrev(const QString& fullKey) {
        // The value is read without a test for a missing row, so the party must exist.
        return company.db()
            .selectValue("SELECT saldoPrev FROM ClientiFornitori WHERE fullKey = ?", {fullKey})
            ->toDouble();
    }

    // The settlement rows of the one cash-in or payment recorded: (importo, the item it settles).
    QList<std::pair<double, QString>> settled() {
        QList<std::pair<double, QString>> rows;
        const QList<QVariantMap> records = company.rows("IncassiPagamenti");
        // No record and more than one both give an empty list. Tests that expect a save therefore
        // also check the number of records.
        if (records.size() != 1)
            return rows;
        // The settlement rows are found through the serial derived from the record's id, and
        // scadenzaRif names the item that a row pays off.
        for (const QVariantMap& row : scadenzeOf(Scadenze::serialOf(records.first()["id"].toLongLong())))
            rows << std::pair{row["importo"].toDouble(), row["scadenzaRif"].toString()};
        return rows;
    }
};
} // namespace

// Runs the same steps for a customer and a supplier, with no typed amount, one below the open
// total and one above it. What is offered, allocated, put on the till, stored and left open must
// all start from residuo and not from importo: the first item is collected for 28,79, not 89,98.
TEST_F(EstrattoContoIncassoTest, APartlyPaidItemIsCollectedForWhatItStillHasOpen) {
    using Item = std::optional<std::pair<double, double>>;
    struct Case {
        const char* name;
        QString party;
        QString typed; // the amount typed on "Digita importo"; empty for "Seleziona scadenze"
        QString statementTotal;
        QStringList offered;
        QList<int> ticks;
        // The sign is opposite to that of the open amount. With 40 typed, the first tick takes its
        // full 28,79 and the next one the remaining 40 - 28,79 = 11,21, though 17,50 is open.
        QList<double> allocated; // per row, as the page holds it
        QString importo;         // the app bar's "Importo"
        // With 200 typed against 166,29 open, 33,71 finds no item even with every row ticked, so
        // the page refuses to go on.
        QString refusal;         // the toast of CONFERMA; empty when the till dialog opens
        double cassa;            // the till's total, on the first register
        QList<std::pair<double, QString>> settled;
        // A part payment lowers residuo and leaves importo alone: 17,50 - 11,21 = 6,29 with
        // importo still 50. For the supplier, -60 + 24,60 = -35,40.
        QMap<QString, Item> items; // importo and residuo of the server items afterwards
        // The balance moves toward zero by the amount settled: 166,29 - 40 = 126,29 and -135,40 +
        // 100 = -35,40. A refusal leaves it as it was.
        double saldo;
    };
    // An empty optional stands for a row that no longer exists: an item settled in full is
    // removed, not kept with a residuo of zero.
    const Item gone;
    const QList<Case> cases{
        {"customer, one partly paid item",
         "C00001",
         {},
         "Totale|€ 166,29",
         {"€ 28,79", "€ 120,00", "€ 17,50"},
         {0},
         {-28.79, 0, 0},
         "IMPORTO|€ 28,79",
         {},
         28.79,
         {{-28.79, "0000000101"}},
         {{"0000000101", gone}, {"0000000102", Item({120, 120})}, {"0000000103", Item({50, 17.5})}},
         137.50},
        {"customer, amount typed below the open total",
         "C00001",
         "40",
         "Totale|€ 166,29",
         {"€ 28,79", "€ 120,00", "€ 17,50"},
         {0, 2},
         {-28.79, 0, -11.21},
         "IMPORTO|€ 40,00",
         {},
         40,
         {{-28.79, "0000000101"}, {-11.21, "0000000103"}},
         {{"0000000101", gone}, {"0000000102", Item({120, 120})}, {"0000000103", Item({50, 6.29})}},
         126.29},
        {"customer, amount typed above the open total",
         "C00001",
         "200",
         "Totale|€ 166,29",
         {"€ 28,79", "€ 120,00", "€ 17,50"},
         {0, 1, 2},
         {-28.79, -120, -17.50},
         "IMPORTO|€ 166,29",
         "Esiste un residuo da assegnare",
         0,
         {},
         {{"0000000101", Item({89.98, 28.79})},
          {"0000000102", Item({120, 120})},
          {"0000000103", Item({50, 17.5})}},
         166.29},
        {"supplier, one partly paid item",
         "F00002",
         {},
         "Totale|€ -135,40",
         {"€ -75,40", "€ -60,00"},
         {0},
         {75.40, 0},
         "IMPORTO|€ -75,40",
         {},
         75.40,
         {{75.40, "0000000201"}},
         {{"0000000201", gone}, {"0000000202", Item({-60, -60})}},
         -60},
        {"supplier, amount typed below the open total",
         "F00002",
         "100",
         "Totale|€ -135,40",
         {"€ -75,40", "€ -60,00"},
         {0, 1},
         {75.40, 24.60},
         "IMPORTO|€ -100,00",
         {},
         100,
         {{75.40, "0000000201"}, {24.60, "0000000202"}},
         {{"0000000201", gone}, {"0000000202", Item({-60, -35.40})}},
         -35.40},
        {"supplier, amount typed above the open total",
         "F00002",
         "150",
         "Totale|€ -135,40",
         {"€ -75,40", "€ -60,00"},
         {0, 1},
         {75.40, 60},
         "IMPORTO|€ -135,40",
         "Esiste un residuo da assegnare",
         0,
         {},
         {{"0000000201", Item({-200, -75.40})}, {"0000000202", Item({-60, -60})}},
         -135.40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes items and balance, so each starts again from the server's data.
        download();
        showStatementOf(c.party);
        EXPECT_EQ(texts(shownChild(&window, "totaliRow")), c.statementTotal);
        openPageFromStatement(c.typed);
        // An ASSERT that fails in openPageFromStatement returns from that helper alone, so the
        // page is checked again before it is used.
        ASSERT_NE(page(), nullptr);
        EXPECT_EQ(offered(), c.offered);
        // The order of the ticks matters when an amount was typed, since each tick draws on what
        // the ones before it have left.
        for (const int tick : c.ticks)
            tap(rows()[tick]);
        QList<double> allocated;
        for (EstrattoContoListItem* row : rows())
            allocated << row->item().importoSelezionato;
        // Lists of doubles are compared without tolerance, so an allocated remainder such as 11,21
        // must equal the literal exactly.
        EXPECT_EQ(allocated, c.allocated);
        EXPECT_EQ(importoInfo(), c.importo);

        tap(page()->confermaButton());
        processEventsFor(300ms);
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(toasts().contains(c.refusal));
            EXPECT_EQ(DialogDriver::visible<EstrattoContoConfirmDialog>(), nullptr);
            // A refusal leaves the page open, so it is closed with its left icon before the next
            // case shows another statement.
            tap(page()->scaffoldBloc().provider().leftIcon);
            ASSERT_TRUE(processEventsUntil([] { return page() == nullptr; }));
        } else {
            EstrattoContoConfirmDialog* till = tillDialog();
            ASSERT_NE(till, nullptr);
            // The till amount is positive in both directions; that a payment goes out shows in the
            // settlement rows and in the app bar, not here.
            EXPECT_EQ(till->importi().value("CON").toDouble(), c.cassa);
            confirmTill();
            ASSERT_EQ(page(), nullptr);
            // Asserted first because the next line takes the first row, and because settled()
            // needs exactly one record.
            ASSERT_EQ(company.rows("IncassiPagamenti").size(), 1);
            EXPECT_EQ(company.rows("IncassiPagamenti").first()["importoCassa1"].toDouble(), c.cassa);
        }
        // Checked for both outcomes: after a refusal the expected list is empty, as no record was
        // written.
        EXPECT_EQ(settled(), c.settled);
        for (auto it = c.items.cbegin(); it != c.items.cend(); ++it)
            EXPECT_EQ(item(it.key()), it.value()) << it.key().toStdString();
        EXPECT_DOUBLE_EQ(saldoPrev(c.party), c.saldo);
    }
}

// Tries the two ways of refusal for customer and supplier. A minus is stopped in the field while
// the dialog stays open; a zero is taken by the dialog and then refused with a toast. Neither may
// open the page or touch the data.
TEST_F(EstrattoContoIncassoTest, ATypedAmountNotAboveZeroIsRefusedAndRecordsNothing) {
    struct Case {
        QString party;
        QString typed; // a minus in it is refused under the field, and the amount is not taken
    };
    for (const Case& c :
         {Case{"C00001", "-50"}, Case{"C00001", "0"}, Case{"F00002", "5-0"}, Case{"F00002", "0"}}) {
        SCOPED_TRACE((c.party + " " + c.typed).toStdString());
        download();
        showStatementOf(c.party);
        choose(QStringLiteral("Digita importo"));
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() != nullptr; }));
        NumberDialog* dialog = DialogDriver::visible<NumberDialog>();
        processEventsFor(200ms);
        // The keys go to the dialog directly, because the test has to look at the field after
        // Return while the dialog may still be open.
        DialogDriver::type(dialog, c.typed);
        DialogDriver::pressKey(dialog, Qt::Key_Return);
        processEventsFor(400ms);
        if (c.typed.contains('-')) {
            // The same dialog must still be there, which shows that Return did not accept the
            // amount. It is an ASSERT because the next lines use the pointer.
            ASSERT_EQ(DialogDriver::visible<NumberDialog>(), dialog)
                << "the amount after the minus was taken";
            // The minus is dropped and the digits stay, so both -50 and 5-0 end as 50; the error
            // text is what tells the user that the sign was refused.
            EXPECT_EQ(dialog->field()->text(), QStringLiteral("50"));
            EXPECT_EQ(dialog->field()->errorText(), EstrattoContoEditDialogState::importoRefused);
            // Return has left the dialog open, so it is closed here; otherwise it would still be
            // there for the checks below and for the next case.
            DialogDriver::pressKey(dialog, Qt::Key_Escape);
            processEventsFor(400ms);
        } else {
            EXPECT_TRUE(toasts().contains(EstrattoContoEditDialogState::importoRefused));
        }

        EXPECT_EQ(DialogDriver::visible<NumberDialog>(), nullptr);
        EXPECT_EQ(page(), nullptr);
        EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());
        // One untouched item of each party is checked in every case, whichever party was shown.
        EXPECT_EQ(item("0000000102"), std::pair(120.0, 120.0));
        EXPECT_EQ(item("0000000202"), std::pair(-60.0, -60.0));
    }
}

// Holds the write transaction so that the save has to wait, tries to leave the page in that state,
// and then lets the save go on. Leaving must not cut the save short: the page stays until the
// record, its settlement, the item and the balance are written.
TEST_F(EstrattoContoIncassoTest, ClosingThePageWhileTheSaveWaitsForTheDatabaseEndsItSaved) {
    showStatementOf("C00001");
    openPageFromStatement();
    // Another writer (an upload, a merge) holds the one write transaction.
    std::unique_ptr<SqliteTransaction> held = waitForTask(OVMDatabase::dbEx()->transaction());
    collect(0);
    processEventsFor(300ms);
    // The waiting dialog shows that the save has begun and is held up, which is the state the next
    // steps need.
    EXPECT_NE(DialogDriver::visible<WaitingDialog>(), nullptr);
    tapOnScreen(page()->scaffoldBloc().provider().leftIcon);
    // Escape is a second way to leave. It goes to the widget with the focus, or to the window when
    // none has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    processEventsFor(400ms);
    EXPECT_NE(page(), nullptr);
    // With the transaction held elsewhere, not even a part of the save may be visible yet.
    EXPECT_TRUE(company.rows("IncassiPagamenti").isEmpty());

    // Destroying the handle ends the other transaction, and the waiting save can take its turn.
    held.reset();
    ASSERT_TRUE(processEventsUntil([] { return page() == nullptr; }));
    processEventsFor(300ms);
    EXPECT_EQ(DialogDriver::visible<WaitingDialog>(), nullptr);
    // Never a record without its settlements.
    EXPECT_EQ(company.rows("IncassiPagamenti").size(), 1);
    EXPECT_EQ(settled(), (QList<std::pair<double, QString>>{{-28.79, "0000000101"}}));
    EXPECT_EQ(item("0000000101"), std::nullopt);
    // 166,29 - 28,79 = 137,50.
    EXPECT_DOUBLE_EQ(saldoPrev("C00001"), 137.50);
    // The statement no longer offers the item collected.
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 2; }));
    EXPECT_EQ(shownDates(), (QStringList{"02/03/2024", "03/03/2024"}));
}

// Leaving is allowed here, unlike during the save, because the cash-in is already stored when the
// receipt starts to print. The page must close at once, the statement must reload, and the print
// must still finish afterwards.
TEST_F(EstrattoContoIncassoTest, ClosingThePageWhileTheReceiptPrintsEndsItSaved) {
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    // Keeps the receipt unfinished for two seconds, long enough to close the page in the meantime.
    prints->delay = 2s;
    showStatementOf("C00001");
    openPageFromStatement();
    collect(1);
    // The start of the print marks the point where the save is done, so the close below falls into
    // the printing.
    ASSERT_TRUE(processEventsUntil([this] { return prints->ricevuteStarted == 1; }));

    tapOnScreen(page()->scaffoldBloc().provider().leftIcon);
    // The limit of one second is shorter than the print delay, so a page that waited for the
    // printer would fail here.
    ASSERT_TRUE(processEventsUntil([] { return page() == nullptr; }, 1000ms));
    EXPECT_TRUE(prints->ricevute.isEmpty());
    // The statement reloads: the same invoice cannot be cashed a second time.
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 2; }));
    EXPECT_EQ(shownDates(), (QStringList{"01/03/2024", "03/03/2024"}));

    ASSERT_TRUE(processEventsUntil([this] { return prints->ricevute.size() == 1; }));
    // The receipt finished after the page had gone must still belong to the record just saved.
    EXPECT_EQ(prints->ricevute.first(), company.rows("IncassiPagamenti").first()["id"].toLongLong());
    EXPECT_EQ(settled(), (QList<std::pair<double, QString>>{{-120, "0000000102"}}));
    EXPECT_EQ(item("0000000102"), std::nullopt);
    // Neither the early close nor the late end of the print may raise a message.
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join(";").toStdString();
}

// Follows one balance through the party detail: read on the card, changed by a cash-in from the
// statement tab, and read again on the card, which must not keep the old figure.
TEST_F(EstrattoContoIncassoTest, ThePartyCardShowsTheBalanceLeftByACashInOnItsStatement) {
    showPartyDetail("C00001");
    EXPECT_EQ(InfoCells::value(details(), "SALDO"), QStringLiteral("€ 166,29"));

    // The position in pageTypes() serves as the button index in the navigation bar, so both must
    // keep the same order.
    const int statementPage =
        int(details()->pageTypes().indexOf(ClientiFornitoriDetails::PagesType::estrattoConto));
    QTest::mouseClick(details()->navigationBar()->button(statementPage), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] {
        // The cast gives null while another tab is current, so the wait covers both the change of
        // tab and the loading of its items.
        auto* shown = qobject_cast<EstrattoContoFragment*>(details()->currentPage());
        return shown && shown->modelsBloc().state().isLoaded();
    }));
    processEventsFor(300ms);
    // The menu belongs to the detail page's scaffold here, so that bloc is passed on;
    // openPageFromStatement, which uses the default one, does not fit.
    choose(QStringLiteral("Seleziona scadenze"), &detailPage()->scaffoldBloc());
    ASSERT_TRUE(
        processEventsUntil([] { return page() && page()->statement()->modelsBloc().state().isLoaded(); }));
    processEventsFor(400ms);
    collect(0);
    ASSERT_TRUE(processEventsUntil([] { return page() == nullptr; }));

    QTest::mouseClick(details()->navigationBar()->button(0), Qt::LeftButton);
    // The card takes up the new balance some time after the tab change, so the value is polled:
    // 166,29 - 28,79 = 137,50. On failure the message gives the figure still shown.
    EXPECT_TRUE(processEventsUntil([] {
        return InfoCells::value(details(), "SALDO") == QStringLiteral("€ 137,50");
    })) << InfoCells::value(details(), "SALDO").toStdString();
}
