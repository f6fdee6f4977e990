/*
 * Exercises the daily cash summary from creation to closing. Confirmed documents and cash-ins are
 * turned into Sommario rows inside a transaction; totals and lists then read the rows whose gruppo
 * is 0, the open day. Confirming prints the summary if a printer is set, stamps the rows with the
 * current shift's id and starts a new shift. The tests change static state, the print back end and
 * the chosen printer, which the fixture resets afterwards.
 */
#include "models/Sommario.h"

#include "DocFixture.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "models/Scadenze.h"
#include "models/Turni.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
// A summary print that fails when asked to.
class FailingSummaryPrints : public RecordPrints {
public:
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze>,
                                     std::optional<ClientiFornitori>) override {
        co_return;
    }
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti) override { co_return true; }
    QCoro::Task<bool> printSommario(ViewContext&, PrinterType, QMap<QString, double> totals,
                                    QList<SommariCasse>) override {
        // The totals are kept before failure is reported, so a test can check what would have been
        // printed.
        printedTotals = totals;
        co_return false;
    }

    QMap<QString, double> printedTotals;
};

// Documents and cash-ins of a customer and a supplier, with the summary right and cash registers bound to
// payments.
class SommarioTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        PrefManager::initialize();
        // The first map grants the summary right, the second binds payments to registers: CON to 1
        // and BAN to 2. Down payments find their register through this binding.
        loadDocParams({{"sommario", true}},
                      {{"cassa1Pagamento", "CON"}, {"cassa2Pagamento", "BAN"}, {"cassa2Name", "Bancomat"}});
        addParty("F00001", {{"ragSociale", "Fornitore Uno"}});
        // With flagPrimanota 0, documents of this type make no summary rows.
        company.insert("TipiDoc", {{"codice", "OC"}, {"descrizione", "Ordine"}, {"flagPrimanota", 0}});
    }
    void TearDown() override {
        RecordPrints::install(nullptr);
        PrefManager::changePrinter(PrinterType::NONE);
    }

    // A document row written as it is, as its confirmation leaves it.
    qint64 documentoScritto(const QVariantMap& columns) {
        DocT doc = documento();
        doc.numeroDoc = 12;
        doc.flagConfermato = true;
        doc.totaleDoc = 100;
        QVariantMap row = doc.toMap();
        // The given columns replace those from the model, so a case can undo a default, for
        // example setting flagConfermato back to 0.
        row.insert(columns);
        return company.insert("DocT", row);
    }

    // Commits before reading, and sorts by id so that tests can index the rows in the order they
    // were created. It returns the whole table, not just the rows of this document.
    QList<QVariantMap> fromDoc(qint64 id) {
        auto transaction = waitForTask(company.db().transaction());
        waitForTask(Sommario::createFromDoc(id, *transaction));
        transaction->commit();
        return company.rows("Sommario", "id");
    }
};

TEST_F(SommarioTest, ConfirmedCustomerDocumentGivesTotalDownPaymentAndWriteOff) {
    // One document gives three rows: the total of 100 in register 0, the down payment of 30 in
    // register 2, since BAN is bound to it, and the write-off of 5 in register -1. They share
    // document, open gruppo and time. The document's text is the description of the total but the
    // note of the down payment.
    const qint64 id = documentoScritto({{"acconto", 30}, {"abbuono", 5}, {"pagamento", "BAN"}});
    const auto rows = fromDoc(id);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]["tipo"].toString(), "C");
    EXPECT_DOUBLE_EQ(rows[0]["importo"].toDouble(), 100);
    EXPECT_EQ(rows[0]["cassa"].toInt(), 0);
    EXPECT_EQ(rows[0]["descrizione"].toString(), "FT n° 12 del 15/03/2024");
    EXPECT_EQ(rows[0]["riferimento"].toString(), "Ditta C00001");
    EXPECT_TRUE(rows[0]["note"].isNull());
    EXPECT_EQ(rows[1]["tipo"].toString(), "I");
    EXPECT_EQ(rows[1]["descrizione"].toString(), "Acconto da cliente");
    EXPECT_DOUBLE_EQ(rows[1]["importo"].toDouble(), 30);
    EXPECT_EQ(rows[1]["cassa"].toInt(), 2);
    EXPECT_EQ(rows[1]["note"].toString(), "FT n° 12 del 15/03/2024");
    EXPECT_EQ(rows[2]["descrizione"].toString(), "Abbuono a cliente");
    EXPECT_EQ(rows[2]["cassa"].toInt(), -1);
    for (const QVariantMap& row : rows) {
        EXPECT_EQ(row["idDoc"].toLongLong(), id);
        EXPECT_EQ(row["gruppo"].toInt(), 0);
        EXPECT_EQ(row["dataOra"], rows[0]["dataOra"]);
    }
}

TEST_F(SommarioTest, SupplierDownPaymentOfAnUnboundPaymentGoesToTheFirstRegister) {
    // XXX is bound to no register, so the down payment falls back to register 1. For a supplier
    // the types are F and P in place of C and I, and without a write-off there are two rows.
    const qint64 id = documentoScritto(
        {{"clienteFornitoreKey", "F00001"}, {"flagCF", "F"}, {"acconto", 10}, {"pagamento", "XXX"}});
    const auto rows = fromDoc(id);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["tipo"].toString(), "F");
    EXPECT_EQ(rows[1]["tipo"].toString(), "P");
    EXPECT_EQ(rows[1]["descrizione"].toString(), "Acconto a fornitore");
    EXPECT_EQ(rows[1]["cassa"].toInt(), 1);
}

TEST_F(SommarioTest, DocumentsThatMakeNoRows) {
    const struct {
        const char* name;
        QVariantMap columns;
    } cases[] = {
        {"Unconfirmed", {{"flagConfermato", 0}}},
        {"TypeWithoutCashBook", {{"tipoDoc", "OC"}}},
        {"NoCounterpart", {{"clienteFornitoreKey", "N00001"}}},
    };
    addParty("N00001");
    for (const auto& c : cases) {
        // Since fromDoc returns the whole table, each check also confirms that the earlier cases
        // left nothing behind.
        EXPECT_TRUE(fromDoc(documentoScritto(c.columns)).isEmpty()) << c.name;
    }
    // Loading the parameters again without the summary right stops even a document that would
    // otherwise qualify.
    loadDocParams({}, {});
    EXPECT_TRUE(fromDoc(documentoScritto({})).isEmpty());
}

TEST_F(SommarioTest, SavingAgainReplacesTheDocumentsRows) {
    const qint64 id = documentoScritto({{"acconto", 30}});
    fromDoc(id);
    // The first run left two rows, 100 and 30. After the second there is one of 80: the old rows
    // are gone, and a down payment of 0 makes no row.
    company.db().execute("UPDATE DocT SET acconto = 0, totaleDoc = 80");
    const auto rows = fromDoc(id);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0]["importo"].toDouble(), 80);
}

TEST_F(SommarioTest, CashInGivesOneRowPerRegisterWithTheSettledDocuments) {
    // The six amounts belong to the registers, and the last argument is the write-off. Registers
    // with 0 make no row, so one payment row and one write-off row remain, both negative because
    // money goes to a supplier.
    IncassiPagamenti pagamento("F", "00001", std::nullopt, false, {50, 0, 0, 0, 0, 0}, 0.5);
    waitForTask(pagamento.save());
    // The serial is derived from the payment's id, so the payment has to be saved first. This row
    // supplies the document named in the note.
    Scadenze settled(true, Scadenze::serialOf(pagamento.id), 1, "00001", "F", false, Scadenze::tipoSaldo);
    settled.tipoDoc = "FT";
    settled.numeroDoc = 7;
    settled.dataDoc = OVDateTime::local(2024, 2, 1);
    waitForTask(settled.save());

    auto transaction = waitForTask(company.db().transaction());
    waitForTask(Sommario::createFromIncassoPagamento(pagamento.id, *transaction));
    transaction->commit();
    const auto rows = company.rows("Sommario", "id");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["descrizione"].toString(), "Pagamento");
    EXPECT_EQ(rows[0]["tipo"].toString(), "P");
    EXPECT_DOUBLE_EQ(rows[0]["importo"].toDouble(), -50);
    EXPECT_EQ(rows[0]["cassa"].toInt(), 1);
    EXPECT_EQ(rows[0]["note"].toString(), "FT n° 7 del 01/02/2024");
    EXPECT_EQ(rows[0]["riferimento"].toString(), "Fornitore Uno");
    EXPECT_EQ(rows[1]["cassa"].toInt(), -1);
    EXPECT_DOUBLE_EQ(rows[1]["importo"].toDouble(), -0.5);
    EXPECT_EQ(rows[1]["idIncPag"].toLongLong(), pagamento.id);
}

TEST_F(SommarioTest, TotalsAndListCoverOnlyTheOpenDay) {
    // Even with an empty table the four types are present with 0, so callers need not handle
    // missing keys.
    EXPECT_EQ(waitForTask(Sommario::findTotals()),
              (QMap<QString, double>{{"C", 0}, {"F", 0}, {"I", 0}, {"P", 0}}));
    const auto add = [&](const QString& tipo, double importo, int cassa, int gruppo,
                         const QString& descrizione) {
        company.insert("Sommario", {{"tipo", tipo},
                                    {"importo", importo},
                                    {"cassa", cassa},
                                    {"gruppo", gruppo},
                                    {"descrizione", descrizione},
                                    {"riferimento", "Ditta"},
                                    {"dataOra", "2024-03-15 10:00:00"}});
    };
    add("C", 100, 0, 0, "FT n° 1");
    add("I", 30, 2, 0, "Acconto da cliente");
    add("I", 20, 2, 0, "Incasso");
    add("P", -5, 1, 0, "Pagamento");
    add("P", 5, 1, 0, "Pagamento");
    add("C", 999, 0, 4, "FT n° 0");

    EXPECT_EQ(waitForTask(Sommario::findTotals()),
              (QMap<QString, double>{{"C", 100}, {"F", 0}, {"I", 50}, {"P", 0}}));
    const QList<SommariCasse> casse = waitForTask(Sommario::findTotalsCasse());
    // Register 1 is dropped because its rows cancel out, and register 0, holding the document
    // total, is not listed either. That leaves register 2 with 50.
    ASSERT_EQ(casse.size(), 1);
    EXPECT_EQ(casse[0].cassa, 2);
    EXPECT_DOUBLE_EQ(casse[0].importo, 50);
    EXPECT_EQ(casse[0].cassaName(), "Bancomat");
    EXPECT_EQ((SommariCasse{-1, 0}.cassaName()), "Abbuoni");

    EXPECT_EQ(waitForTask(Sommario::findModels("", {{"tipo", "I"}}, 50, 0)).size(), 2);
    // The search words match separately and regardless of case: "acconto cliente" finds "Acconto
    // da cliente". Closed rows can still be reached by passing their gruppo, as the next check
    // does.
    EXPECT_EQ(waitForTask(Sommario::findModels("acconto cliente", {{"tipo", "I"}}, 50, 0)).size(), 1);
    EXPECT_EQ(waitForTask(Sommario::findModels("", {{"tipo", "C"}, {"gruppo", 4}}, 50, 0)).size(), 1);
}

TEST_F(SommarioTest, ConfirmingTheDayStampsTheRowsAndRollsTheShift) {
    const qint64 id = documentoScritto({{"acconto", 30}});
    fromDoc(id);
    ScriptedViewContext context;
    // The shift id is read and committed before confirming, because afterwards the current shift
    // is a different one.
    const qint64 turno = [&] {
        auto transaction = waitForTask(company.db().transaction());
        const qint64 current = waitForTask(Turni::currentOrNewId(*transaction));
        transaction->commit();
        return current;
    }();

    EXPECT_EQ(waitForTask(Sommario::confirm(context)), true);
    for (const QVariantMap& row : company.rows("Sommario"))
        EXPECT_EQ(row["gruppo"].toLongLong(), turno);
    const auto turni = company.rows("Turni", "id");
    // The old shift has received its end time and a second one is open. With every row stamped,
    // totals, registers and list are back to those of an empty day.
    ASSERT_EQ(turni.size(), 2);
    EXPECT_FALSE(turni[0]["fine"].isNull());
    EXPECT_TRUE(turni[1]["fine"].isNull());
    EXPECT_EQ(waitForTask(Sommario::findTotals()),
              (QMap<QString, double>{{"C", 0}, {"F", 0}, {"I", 0}, {"P", 0}}));
    EXPECT_TRUE(waitForTask(Sommario::findTotalsCasse()).isEmpty());
    EXPECT_TRUE(waitForTask(Sommario::findModels("", {{"tipo", "C"}}, 50, 0)).isEmpty());
}

TEST_F(SommarioTest, PrintFailureAsksBeforeConfirming) {
    fromDoc(documentoScritto({}));
    auto prints = std::make_shared<FailingSummaryPrints>();
    RecordPrints::install(prints);
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::PDF));
    ScriptedViewContext context;

    // The print fails and no answer to the resulting question is queued, so confirm gives nullopt
    // and the rows keep gruppo 0.
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), std::nullopt);
    EXPECT_EQ(prints->printedTotals.value("C"), 100);
    EXPECT_EQ(context.confirmations.size(), 1);
    EXPECT_EQ(company.rows("Sommario").first()["gruppo"].toInt(), 0);

    // The print still fails, but a yes to the question lets the day close anyway, and the row
    // leaves gruppo 0.
    context.confirmAnswers = {true};
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), true);
    EXPECT_NE(company.rows("Sommario").first()["gruppo"].toInt(), 0);
}
} // namespace
