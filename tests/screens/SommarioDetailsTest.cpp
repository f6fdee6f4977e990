/*
 * Checks the detail page of a stored cash-in or payment: its title and date, the rows it settled,
 * the reprint button and the reason it waits to be sent. Records are either written straight into
 * the tables by incasso or made by the edit dialog's own state and save, then open reads them back
 * and pushes the page. Parameters must be loaded first, and whatever a test changes in the record
 * must be stored before open, which reads it from the database.
 */
#include "screens/incassi/SommarioDetails.h"
#include "IncassiFixture.h"
#include "core/PrefManager.h"
#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "shell/DetailPage.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QLabel>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace {
// A cash-in of 70 that settled two items, stored as the cash-in page stores it.
class SommarioDetailsTest : public IncassiFixture {
protected:
    // Stores a record of 70 and its two rows of -50 and -20, and returns the record's id. The
    // record goes in first because the rows carry a serial derived from its id, and that serial is
    // what ties them together.
    qint64 incasso(const QString& flagCF, bool isDDT) {
        const qint64 id =
            company.insert("IncassiPagamenti", {{"guid", "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6"},
                                                {"flagCF", flagCF},
                                                {"clienteFornitore", "00001"},
                                                {"dataReg", "2024-03-05 10:15:00"},
                                                {"dataDoc", "2024-03-05"},
                                                {"importoCassa1", 70.0},
                                                {"flagInviato", -3},
                                                {"isDDT", isDDT ? -1 : 0},
                                                {"turno", 1}});
        const QString serial = Scadenze::serialOf(id);
        const QString tipo = isDDT ? "I" : "P";
        // The larger row is stored first but dated the 2nd, and the smaller one the 1st, so the
        // order seen on the page shows sorting by date and not by insertion.
        scadenza(flagCF + "00001", serial, -50, 2,
                 {{"local", -1}, {"tipo", tipo}, {"residuo", 0}, {"isDDT", isDDT ? -1 : 0}});
        scadenza(
            flagCF + "00001", serial, -20, 1,
            {{"local", -1}, {"numeroScad", 2}, {"tipo", tipo}, {"residuo", 0}, {"isDDT", isDDT ? -1 : 0}});
        // Another cash-in's row and an open item stay out.
        scadenza(flagCF + "00001", Scadenze::serialOf(id + 1), -5, 3, {{"local", -1}, {"tipo", tipo}});
        scadenza(flagCF + "00001", "0000000101", 30, 4);
        return id;
    }

    // Pushes the page for a stored record and returns its screen once the rows are loaded. The id
    // must exist, since the record found is used without a check.
    SommarioDetails* open(qint64 id) {
        const auto record = waitForTask(IncassiPagamenti::findById(id));
        window.resize(400, 700);
        window.show();
        result = launch(DetailPage::push(&window, SommarioDetails::detailKind, *record));
        processEventsUntil([] {
            auto* page = detailPage();
            auto* shown = page ? page->findChild<SommarioDetails*>() : nullptr;
            return shown && shown->modelsBloc().state().isLoaded();
        });
        // Loaded rows can belong to a page that is still moving; the extra time lets it settle
        // before a test taps on it.
        processEventsFor(400ms);
        return detailPage()->findChild<SommarioDetails*>();
    }

    // The outcome of the page opened last, replaced by each open. It becomes done when that page
    // is closed.
    std::shared_ptr<Outcome<std::any>> result;
};
} // namespace

TEST_F(SommarioDetailsTest, ListsTheSettledRowsOfTheRecordWithItsKindAndDate) {
    openParams();
    const qint64 id = incasso("C", true);
    SommarioDetails* screen = open(id);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Incasso"));
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().subtitle, QStringLiteral("05/03/2024"));
    QStringList shown;
    for (EstrattoContoListItem* row : rows())
        shown << texts(row->findChild<QWidget*>("dataScad")) + " " +
                     texts(row->findChild<QWidget*>("residuo"));
    // A transport-document row shows the settled amount with its sign turned.
    EXPECT_EQ(shown, (QStringList{"01/03/2024 € 20,00", "02/03/2024 € 50,00"}));
    // The record waits with flagInviato -3 but has a valid amount and no sendResult, so no reason
    // is shown.
    EXPECT_EQ(screen->findChild<QLabel*>("refusal"), nullptr);
    tap(rows()[0]);
    EXPECT_TRUE(toasts().contains(EstrattoContoListItem::noDocumentInfo));
}

TEST_F(SommarioDetailsTest, OnlyTheBluetoothPrinterOffersTheReceiptAgain) {
    openParams();
    const qint64 id = incasso("F", false);
    for (const PrinterType printer : {PrinterType::NONE, PrinterType::PDF, PrinterType::BLUETOOTH}) {
        // The printer is changed before the page opens, so each round sees a provider built under
        // its own setting.
        PrefManager::changePrinter(printer);
        open(id);
        QWidget* print = nullptr;
        for (const auto& action : detailPage()->scaffoldBloc().provider().actions)
            if (action && action->objectName() == QStringLiteral("printAction"))
                print = action;
        EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Pagamento"));
        EXPECT_EQ(print != nullptr, printer == PrinterType::BLUETOOTH);
        if (print) {
            tap(print);
            EXPECT_TRUE(processEventsUntil([this] { return !prints->ricevute.isEmpty(); }));
            // Only the last round finds a button to tap, so the list holds this id exactly once.
            EXPECT_EQ(prints->ricevute, QList<qint64>{id});
        }
        // The page is closed and given time to leave before the next round; otherwise detailPage
        // could have two pages to choose from.
        tap(detailPage()->scaffoldBloc().provider().leftIcon);
        ASSERT_TRUE(processEventsUntil([this] { return result->done; }));
        processEventsFor(350ms);
    }
}

namespace {
// A cash-in or payment recorded as the cash-in page records it, over the party's open items.
struct Settlement {
    // Ends the name of the generated test, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* flagCF;
    QList<double> open; // the open items, due on 1, 2... March, nothing of them paid
    double typed;       // the amount typed on the page; 0 when each item is settled whole
    QStringList shown;  // each row's amount, top to bottom
    double total;       // the record's amount, signed as the daily summary shows it
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const Settlement& settlement, std::ostream* out) {
    *out << settlement.name;
}

class SommarioDetailsSettledTest : public SommarioDetailsTest,
                                   public ::testing::WithParamInterface<Settlement> {
protected:
    // Stores the open items, settles them through the dialog's state and returns the id of the
    // saved record. The parameters must already name the register CON as cassa1.
    qint64 record() {
        const Settlement& settlement = GetParam();
        const QString fullKey = QString(settlement.flagCF) + "00001";
        // The day serves both as due date and as the last two digits of the serial: day 1 gives
        // "0000000101".
        for (int day = 1; day <= settlement.open.size(); ++day)
            scadenza(fullKey, QString("00000001%1").arg(day, 2, 10, QChar('0')), settlement.open[day - 1],
                     day);
        EstrattoContoEditDialogState state(settlement.flagCF, "00001", settlement.typed);
        state.setItems(loaded(fullKey));
        // Items are settled in turn, each taking what it can of the typed amount: of 395.45 the
        // first takes its 320.45 and leaves 75 for the second, which stays 25 short of its 100.
        for (const auto& item : state.items())
            EXPECT_EQ(state.select(*item), std::nullopt);
        // The whole settled amount goes to CON, which the test's parameters make the first
        // register, so it is stored in importoCassa1.
        const auto registration = state.registration(OVDateTime::local(2024, 3, 5, 10, 15),
                                                     {{"CON", state.totaleSaldato()}}, false);
        return waitForTask(EstrattoContoEditDialogState::save(registration));
    }
};
} // namespace

TEST_P(SommarioDetailsSettledTest, EachItemShowsWhatTheRecordSettledOnItAndTheSharesMakeItsAmount) {
    openParams({{"cassa1", "CON"}});
    const qint64 id = record();
    const double importo = company.rows("IncassiPagamenti").constFirst().value("importoCassa1").toDouble();
    // The record keeps its amount without a sign: a payment with a total of -395.45 is stored as
    // 395.45.
    EXPECT_DOUBLE_EQ(importo, std::abs(GetParam().total));

    open(id);

    QStringList shown;
    double shares = 0;
    for (EstrattoContoListItem* row : rows()) {
        shown << texts(row->findChild<QWidget*>("residuo"));
        shares += EstrattoContoListItem::importoShown(row->item(), false);
    }
    EXPECT_EQ(shown, GetParam().shown);
    // The shares are summed as doubles, so a tiny rounding difference is allowed.
    EXPECT_NEAR(shares, GetParam().total, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, SommarioDetailsSettledTest,
    ::testing::Values(
        Settlement{"OneItem", "C", {320.45}, 0, {"€ 320,45"}, 320.45},
        Settlement{"SplitOverTwoItems", "C", {320.45, 100}, 395.45, {"€ 320,45", "€ 75,00"}, 395.45},
        // The payment page shows a supplier's items and the amount paid below zero.
        Settlement{
            "PaymentSplitOverTwoItems", "F", {-320.45, -100}, 395.45, {"€ -320,45", "€ -75,00"}, -395.45}),
    [](const ::testing::TestParamInfo<Settlement>& info) { return info.param.name; });

namespace {
// A value stored in a cash-in waiting to be sent, and why it waits.
struct WaitingReason {
    const char* name;
    // Goes into the SQL text, since a column name cannot be bound as a parameter; it must be a
    // column of IncassiPagamenti.
    const char* column;
    // Bound as a parameter, so an infinite number or a text reaches the column as it is.
    QVariant value;
    const char* reason;
};

void PrintTo(const WaitingReason& reason, std::ostream* out) {
    *out << reason.name;
}

class SommarioDetailsReasonTest : public SommarioDetailsTest,
                                  public ::testing::WithParamInterface<WaitingReason> {};
} // namespace

TEST_P(SommarioDetailsReasonTest, ACashInWaitingWithAReasonShowsItAboveItsRows) {
    openParams();
    const qint64 id = incasso("C", false);
    // Changes the record only after incasso has stored its rows, so the page still has both of
    // them to list under the reason.
    company.db().execute(QString("UPDATE IncassiPagamenti SET %1 = ? WHERE id = ?").arg(GetParam().column),
                         {GetParam().value, id});

    SommarioDetails* screen = open(id);

    ASSERT_NE(screen, nullptr);
    auto* refusal = screen->findChild<QLabel*>("refusal");
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text(), GetParam().reason);
    EXPECT_EQ(rows().size(), 2);
}

// The two bad amounts lead to the same message, built from the record's date and the field's
// caption, whereas a stored sendResult is shown word for word.
INSTANTIATE_TEST_SUITE_P(
    Reasons, SommarioDetailsReasonTest,
    ::testing::Values(
        WaitingReason{
            "AmountNotFinite", "importoCassa1", std::numeric_limits<double>::infinity(),
            "Incasso del 05/03/2024: valore non valido nel campo «Importo cassa 1», invio non eseguito"},
        // SQLite keeps a text that is no number as it is, even in a REAL column.
        WaitingReason{
            "AmountNoNumber", "importoCassa1", "abc",
            "Incasso del 05/03/2024: valore non valido nel campo «Importo cassa 1», invio non eseguito"},
        // As the synchroniser keeps the server's refusal.
        WaitingReason{"RefusedByTheServer", "sendResult", "Cliente bloccato", "Cliente bloccato"}),
    [](const ::testing::TestParamInfo<WaitingReason>& info) { return info.param.name; });
