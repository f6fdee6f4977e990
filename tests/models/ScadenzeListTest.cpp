/*
 * Exercises how Scadenze rows are listed, saved, read back and printed as a statement. The fixture
 * stores seven item rows and three settlement rows, and the listing tests compare the serials
 * returned by findModels, in order, with the expected ones. Listing depends on loadParams having
 * run before it. The print tests pass through the same filters but swap in a back end that records
 * its calls; it is installed statically, so the fixture removes it after each test.
 */
#include "models/Scadenze.h"

#include "MasterDataFixture.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ClientiFornitori.h"
#include "models/DestDiverse.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
// Prints nothing and records what it was asked.
class RecordingPrints : public RecordPrints {
public:
    // Printers add up over the calls, while rows and party are overwritten, so a test sees those
    // of the last call. Without a party the key becomes a null string.
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType printer, QList<Scadenze> rows,
                                     std::optional<ClientiFornitori> scadenzeParty) override {
        printers << printer;
        printedRows = rows;
        printedParty = scadenzeParty ? scadenzeParty->fullKey : QString();
        co_return;
    }
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti) override { co_return false; }

    QList<PrinterType> printers;
    QList<Scadenze> printedRows;
    QString printedParty;
};

class ScadenzeListTest : public MasterDataFixture {
protected:
    void SetUp() override {
        company.insert("ClientiFornitori", {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}});
        // The key joins kind, party code and destination code: C, 00001 and 002 give C00001002.
        // The item altra refers to it by those three columns.
        company.insert("DestDiverse", {{"fullKey", "C00001002"},
                                       {"fullKeyCliFor", "C00001"},
                                       {"flagCF", "C"},
                                       {"clienteFornitore", "00001"},
                                       {"codice", "002"},
                                       {"indirizzo", "Via Roma 1"},
                                       {"cap", "40100"},
                                       {"comune", "Bologna"},
                                       {"provincia", "BO"}});
        // Each later row differs from this one in something a filter looks at: extra flag,
        // destination, nothing left to pay, type A, or another party. The first three have falling
        // due dates, so a list in date order cannot come from insertion order.
        item("fiscale", "C", "00001", "S", 0, 10, "2024-03-01");
        item("extra", "C", "00001", "S", -1, 5, "2024-02-01");
        item("altra", "C", "00001", "D", 0, 3, "2024-01-01", "002");
        item("saldata", "C", "00001", "S", 0, 0, "2024-01-01");
        item("acconto", "C", "00001", "A", 0, 4, "2024-01-01");
        item("altro cliente", "C", "00002", "S", 0, 8, "2024-01-02");
        item("fornitore", "F", "00001", "S", 0, 9, "2024-01-03");
        // A filter on cash-in 7 has to keep its pair and drop the row of 8, which has the same
        // type and number as the first.
        settlement(7, "P", 1);
        settlement(7, "I", 2);
        settlement(8, "P", 1);
    }
    void TearDown() override { RecordPrints::install(nullptr); }

    void item(const QString& serial, const QString& flagCF, const QString& codice, const QString& tipo,
              int extra, double residuo, const QString& dataScad, const QVariant& dest = {}) {
        company.insert("Scadenze", {{"local", 0},
                                    {"serialeScad", serial},
                                    {"numeroScad", 1},
                                    {"flagCF", flagCF},
                                    {"clienteFornitore", codice},
                                    {"tipo", tipo},
                                    {"flagExtra", extra},
                                    {"residuo", residuo},
                                    {"dataScad", dataScad},
                                    {"destinazione", dest}});
    }
    void settlement(qint64 incasso, const QString& tipo, int numero) {
        company.insert("Scadenze", {{"local", -1},
                                    {"serialeScad", Scadenze::serialOf(incasso)},
                                    {"numeroScad", numero},
                                    {"flagCF", "C"},
                                    {"clienteFornitore", "00001"},
                                    {"tipo", tipo},
                                    {"importo", 1.0}});
    }

    // The type is added because the settlement rows of one cash-in share their serial and would
    // look alike without it.
    static QStringList serials(const QList<Scadenze>& rows) {
        QStringList result;
        for (const Scadenze& row : rows)
            result << row.serialeScad + "/" + row.tipo;
        return result;
    }
    static QStringList find(const QVariantMap& filters) {
        return serials(waitForTask(Scadenze::findModels(filters)));
    }
};

const QVariantMap scadenzeParty = {{"flagCF", "C"}, {"cliFor", "00001"}};

// Works on a copy, so the shared scadenzeParty stays as it is; on a duplicate key the value from
// more wins.
QVariantMap withFilters(QVariantMap filters, const QVariantMap& more) {
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        filters.insert(it.key(), it.value());
    return filters;
}
} // namespace

// flagExtra_N asks for items with flagExtra 0 and flagExtra_E for those with -1, so giving neither
// yields an empty list. The items saldata, with residuo 0, and acconto, of type A, stay out of
// every case. Without flagCF the party code has no effect, and rows of other parties appear too.
// The cash-in filter needs neither flag and gives row 1 before row 2.
TEST_F(ScadenzeListTest, StatementFilters) {
    loadParams();
    DestDiverse dest;
    dest.codice = "002";
    const struct {
        const char* name;
        QVariantMap filters;
        QStringList expected;
    } cases[] = {
        {"fiscal items by due date",
         withFilters(scadenzeParty, {{"flagExtra_N", true}}),
         {"altra/D", "fiscale/S"}},
        {"off-the-books items", withFilters(scadenzeParty, {{"flagExtra_E", true}}), {"extra/S"}},
        {"both",
         withFilters(scadenzeParty, {{"flagExtra_N", true}, {"flagExtra_E", true}}),
         {"altra/D", "extra/S", "fiscale/S"}},
        {"neither", scadenzeParty, {}},
        {"a destination",
         withFilters(scadenzeParty, {{"flagExtra_N", true}, {"destDiversa", QVariant::fromValue(dest)}}),
         {"altra/D"}},
        {"party code ignored without kind",
         {{"cliFor", "00002"}, {"flagExtra_N", true}},
         {"altra/D", "altro cliente/S", "fornitore/S", "fiscale/S"}},
        {"settlement rows of a cash-in",
         withFilters(scadenzeParty, {{"incassoPagamento", 7}}),
         {Scadenze::serialOf(7) + "/P", Scadenze::serialOf(7) + "/I"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(find(c.filters), c.expected);
    }
}

TEST_F(ScadenzeListTest, StatementRowsCarryTheDestinationAddress) {
    loadParams();
    const QList<Scadenze> rows =
        waitForTask(Scadenze::findModels(withFilters(scadenzeParty, {{"flagExtra_N", true}})));
    // Stops the test before the indexing below can run out of range. The item altra, due in
    // January, comes first; fiscale, due in March, has no destination.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].formattedDestinazione(), "Via Roma 1 40100 - Bologna (BO)");
    EXPECT_FALSE(rows[1].haveDestinazione());
    EXPECT_EQ(rows[1].formattedDestinazione(), "");
}

TEST_F(ScadenzeListTest, NothingWithoutServerParameters) {
    // Matching rows are stored, yet without loadParams both kinds of filter give an empty list
    // instead of an error.
    EXPECT_EQ(find(withFilters(scadenzeParty, {{"flagExtra_N", true}})), QStringList());
    EXPECT_EQ(find({{"incassoPagamento", 7}}), QStringList());
}

TEST_F(ScadenzeListTest, SavingALocalRowKeepsItsKeyAndRewritesAnExistingOne) {
    Scadenze row(true, Scadenze::serialOf(7), 1, "00001", "C", false, Scadenze::tipoSaldo);
    // Document 99 must not lead to a new serial: the row is looked up below under the serial of
    // cash-in 7 it was built with.
    row.idDoc = 99;
    row.residuo = 12;
    row.importo = 30;
    waitForTask(row.save());
    const QVariantMap stored = *company.db().selectFirst(
        "SELECT * FROM Scadenze WHERE local = -1 AND serialeScad = ? AND numeroScad = 1",
        {Scadenze::serialOf(7)});
    // A settlement row keeps the cash-in's serial and never stays open.
    EXPECT_EQ(stored["importo"].toDouble(), 30);
    EXPECT_EQ(stored["residuo"].toDouble(), 0);
    // The fixture made seven items and three settlements. Saving replaced row 1 of cash-in 7; a
    // plain insert would give eleven.
    EXPECT_EQ(company.count("Scadenze"), 10);
}

TEST_F(ScadenzeListTest, RowReadBackEqualsTheSavedOne) {
    Scadenze row(true, "", 5, "00001", "C", true, Scadenze::tipoRata);
    row.idDoc = 42;
    row.residuo = 12.5;
    row.importo = 12.5;
    row.dataScad = OVDateTime::local(2024, 2, 29);
    row.dataDoc = OVDateTime::local(2024, 1, 31, 9, 15, 30);
    row.numeroDoc = 7;
    row.numeroRif = 3;
    row.localRif = true;
    row.isDDT = true;
    waitForTask(row.save());
    // The row is found under the serial of its idDoc, 42. Unlike the tipoSaldo row of the previous
    // test, this tipoRata row keeps its residuo of 12.5, or the maps would differ.
    const auto read = waitForTask(Scadenze::findByKey(true, Scadenze::serialOf(42), 5, company.db()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toMap(), row.toMap());
    // giornoDoc drops the time of day, so 09:15:30 becomes midnight of the same date.
    EXPECT_EQ(read->giornoDoc(), OVDateTime::local(2024, 1, 31));
}

TEST_F(ScadenzeListTest, StatementPrintGoesToAPrinterThatMakesIt) {
    loadParams();
    PrefManager::initialize();
    auto prints = std::make_shared<RecordingPrints>();
    RecordPrints::install(prints);
    ScriptedViewContext context;
    const QVariantMap filters = withFilters(scadenzeParty, {{"flagExtra_N", true}});
    for (PrinterType printer : {PrinterType::NONE, PrinterType::EPSON_ETHERNET, PrinterType::PDF,
                                PrinterType::BLUETOOTH, PrinterType::PRINTHAND}) {
        ASSERT_TRUE(PrefManager::changePrinter(printer));
        waitForTask(Scadenze::printEstrattoConto(context, filters));
    }
    // Five printers are tried and three reach the back end; for NONE and EPSON_ETHERNET the call
    // finishes without asking it to print.
    EXPECT_EQ(prints->printers,
              QList<PrinterType>({PrinterType::PDF, PrinterType::BLUETOOTH, PrinterType::PRINTHAND}));
    EXPECT_EQ(serials(prints->printedRows), QStringList({"altra/D", "fiscale/S"}));
    EXPECT_EQ(prints->printedParty, "C00001");
}

TEST_F(ScadenzeListTest, StatementPrintWithoutAPrintingBackEndDoesNothing) {
    RecordPrints::install(nullptr);
    PrefManager::initialize();
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::PDF));
    ScriptedViewContext context;
    // A printer is chosen but no back end is installed, so the call ends without having opened a
    // busy dialog.
    waitForTask(Scadenze::printEstrattoConto(context, scadenzeParty));
    EXPECT_TRUE(context.busyDialogs.empty());
}
