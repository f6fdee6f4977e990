/*
 * Checks how a document in DocT becomes open items in Scadenze and how the customer's saldo
 * follows them. A test stores a payment with its rules and a document, then runs createFromDoc in
 * a transaction that the caller commits or rolls back. Local rows are rebuilt on every successful
 * run, while server rows stay and still count in the balance. Numbers 1 to 4 belong to the deposit
 * and write-off pairs, so instalments start at 5 even when there are no pairs.
 */
#include "models/Scadenze.h"

#include "MasterDataFixture.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/WaitForTask.h"

namespace {
// A stored document of a customer with a payment whose rules the test chooses.
class ScadenzeFromDocTest : public MasterDataFixture {
protected:
    // FT has flagPrimanota set and produces open items, OC does not. The customer's key is the
    // flag followed by the code, which is how the document refers to it.
    void SetUp() override {
        loadParams();
        company.insert("TipiDoc", {{"codice", "FT"}, {"descrizione", "Fattura"}, {"flagPrimanota", -1}});
        company.insert("TipiDoc", {{"codice", "OC"}, {"descrizione", "Ordine"}, {"flagPrimanota", 0}});
        company.insert("ClientiFornitori", {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}});
    }

    // Rules are numbered from 1 in list order. The loop takes each rule by value, so adding codice
    // and indice leaves the caller's list unchanged. An empty list stores a payment without rules.
    void pagamento(const QString& primaRata, const QList<QVariantMap>& rules) {
        company.insert(
            "Pagamenti",
            {{"codice", "001"}, {"descrizione", "Rate"}, {"tipo", "RB"}, {"primaRata", primaRata}});
        int indice = 0;
        for (QVariantMap rule : rules) {
            rule.insert("codice", "001");
            rule.insert("indice", ++indice);
            company.insert("PagamentiRate", rule);
        }
    }

    // An open item of the document that came from the server.
    void serverItem(const QString& serial, qint64 idDoc, double residuo) {
        // With local at 0 the item stays out of rows(), but its residuo still counts in the
        // customer's balance.
        company.insert("Scadenze", {{"local", 0},
                                    {"serialeScad", serial},
                                    {"numeroScad", 1},
                                    {"idDoc", idDoc},
                                    {"flagCF", "C"},
                                    {"clienteFornitore", "00001"},
                                    {"tipo", "S"},
                                    {"tipologia", "N"},
                                    {"residuo", residuo}});
    }

    static QVariantMap dfRule(int giorni) { return {{"tipo", "DF"}, {"giorni", giorni}}; }

    // The defaults agree with each other: 81.97 + 18.03 = 100, and with no deposit the residual
    // equals the total. Nothing is recalculated here, so a test that sets acconto or abbuono must
    // also pass the reduced residuo.
    static QVariantMap documento(const QVariantMap& changes = {}) {
        QVariantMap doc = {{"tipoDoc", "FT"},
                           {"dataDoc", "2024-01-15 10:30:00"},
                           {"serieDoc", "A         "},
                           {"numeroDoc", 12.0},
                           {"clienteFornitoreKey", "C00001"},
                           {"pagamento", "001"},
                           {"totaleDoc", 100.0},
                           {"residuo", 100.0},
                           {"imponibile", 81.97},
                           {"imposta", 18.03},
                           {"acconto", 0.0},
                           {"abbuono", 0.0},
                           {"flagConfermato", -1},
                           {"flagExtra", 0},
                           {"destDiversa", "002"}};
        for (auto it = changes.cbegin(); it != changes.cend(); ++it)
            doc.insert(it.key(), it.value());
        return doc;
    }

    qint64 storeDoc(const QVariantMap& changes = {}) { return company.insert("DocT", documento(changes)); }

    void generate(qint64 id) { waitForTask(generateIn(id)); }

    // createFromDoc works inside the transaction it is given and leaves the commit to this caller.
    static QCoro::Task<> generateIn(qint64 id) {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        co_await Scadenze::createFromDoc(id, *transaction);
        transaction->commit();
    }

    // "tipo numero importo residuo dataScad" of each local row, by number.
    QStringList rows() {
        QStringList result;
        // Numbers are printed without trailing zeros, so 100.0 appears as "100" and 33.33 as it is
        // in the expected strings.
        for (const QVariantMap& row :
             company.db().select("SELECT * FROM Scadenze WHERE local = -1 ORDER BY serialeScad, numeroScad"))
            result << QString("%1 %2 %3 %4 %5")
                          .arg(row["tipo"].toString())
                          .arg(row["numeroScad"].toInt())
                          .arg(row["importo"].toDouble())
                          .arg(row["residuo"].toDouble())
                          .arg(row["dataScad"].toString());
        return result;
    }

    double saldo() {
        return company.db()
            .selectValue("SELECT saldo FROM ClientiFornitori WHERE fullKey = 'C00001'")
            ->toDouble();
    }
};
} // namespace

TEST_F(ScadenzeFromDocTest, ThreeMonthlyInstalmentsShareTheResidual) {
    // 100 is split into 33.33, 33.33 and the remaining 33.34, due one, two and three months after
    // 15 January. The saldo is the sum of these residuals.
    pagamento("N", {dfRule(30), dfRule(60), dfRule(90)});
    const qint64 id = storeDoc();
    generate(id);
    EXPECT_EQ(rows(), QStringList({"S 5 33.33 33.33 2024-02-15", "S 6 33.33 33.33 2024-03-15",
                                   "S 7 33.34 33.34 2024-04-15"}));
    EXPECT_DOUBLE_EQ(saldo(), 100);
    // The destination is kept only in transport-document accounting.
    EXPECT_TRUE(
        company.db().selectFirst("SELECT 1 FROM Scadenze WHERE destinazione IS NULL OR destinazione = ''"));
}

TEST_F(ScadenzeFromDocTest, RowsCarryTheDocumentAndItsSerial) {
    // This setting makes the rows keep the document's destination. SetUp has already loaded the
    // parameters, so they must be opened again after the direct update.
    company.db().execute("UPDATE Params SET contabilitaDDT = -1");
    ASSERT_TRUE(waitForTask(Params::openParams()));
    pagamento("N", {dfRule(30)});
    const qint64 id = storeDoc();
    generate(id);
    const QVariantMap row = *company.db().selectFirst("SELECT * FROM Scadenze");
    // The serial is derived from the document's id and has ten characters. The rows of one
    // document share it and differ by numeroScad.
    EXPECT_EQ(row["serialeScad"], Scadenze::serialOf(id));
    EXPECT_EQ(row["serialeScad"].toString().size(), 10);
    EXPECT_EQ(row["idDoc"].toLongLong(), id);
    EXPECT_EQ(row["flagCF"], "C");
    EXPECT_EQ(row["clienteFornitore"], "00001");
    EXPECT_EQ(row["tipoDoc"], "FT");
    EXPECT_EQ(row["serieDoc"], "A         ");
    EXPECT_EQ(row["numeroDoc"].toDouble(), 12);
    EXPECT_EQ(row["dataDoc"], "2024-01-15 10:30:00");
    // Holds the date part of dataDoc without the time.
    EXPECT_EQ(row["giornoDoc"], "2024-01-15");
    EXPECT_EQ(row["totaleDoc"].toDouble(), 100);
    EXPECT_EQ(row["pagamento"], "001");
    EXPECT_EQ(row["destinazione"], "002");
    EXPECT_EQ(row["tipologia"], "N");
}

TEST_F(ScadenzeFromDocTest, FirstInstalmentRules) {
    struct Case {
        const char* primaRata;
        QVariantMap doc;
        QStringList expected;
    };
    // In the first case the taxable 81.97 is due first, and the VAT of 18.03 is split into 9.02
    // and 9.01. In the second, 55.33 is 22 plus a third of 100.
    const Case cases[] = {
        {"I", {}, {"S 5 81.97 81.97 2024-02-15", "S 6 9.02 9.02 2024-03-15", "S 7 9.01 9.01 2024-04-15"}},
        // The VAT is paid with the first instalment and the rest is shared out.
        {"R",
         {{"totaleDoc", 122.0}, {"residuo", 122.0}, {"imponibile", 100.0}, {"imposta", 22.0}},
         {"S 5 55.33 55.33 2024-02-15", "S 6 33.34 33.34 2024-03-15", "S 7 33.33 33.33 2024-04-15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primaRata);
        // Both cases use payment code 001, so the old payment and its rules go before the new ones
        // are stored. The open items are cleared at the end of the case because rows() reads the
        // local items of all documents.
        company.db().execute("DELETE FROM Pagamenti");
        company.db().execute("DELETE FROM PagamentiRate");
        pagamento(c.primaRata, {dfRule(30), dfRule(60), dfRule(90)});
        generate(storeDoc(c.doc));
        EXPECT_EQ(rows(), c.expected);
        company.db().execute("DELETE FROM Scadenze");
    }
}

TEST_F(ScadenzeFromDocTest, VatOnTheFirstOfTwoInstalments) {
    pagamento("R", {dfRule(30), dfRule(60)});
    // The first instalment is the VAT of 22 plus half of 100, giving 72, and the second is the
    // other half.
    generate(storeDoc({{"totaleDoc", 122.0}, {"residuo", 122.0}, {"imponibile", 100.0}, {"imposta", 22.0}}));
    EXPECT_EQ(rows(), QStringList({"S 5 72 72 2024-02-15", "S 6 50 50 2024-03-15"}));
}

TEST_F(ScadenzeFromDocTest, MonthEndRulesOnTheLastDayOfJanuary) {
    // Both rules add one month to 31 January. FM stops at 29 February, the end of a leap-year
    // month; GF continues 10 days from there to 10 March.
    pagamento("N", {{{"tipo", "FM"}, {"giorni", 30}}, {{"tipo", "GF"}, {"giorni", 30}, {"fixDay", 10}}});
    generate(storeDoc({{"dataDoc", "2024-01-31 09:00:00"}}));
    EXPECT_EQ(rows(), QStringList({"S 5 50 50 2024-02-29", "S 6 50 50 2024-03-10"}));
}

TEST_F(ScadenzeFromDocTest, DepositPairAndInstalmentsOfWhatIsLeft) {
    pagamento("N", {dfRule(30), dfRule(60)});
    // The deposit gives two rows of 20 and -20, dated as the document and with no residual, so
    // they cancel out. The instalments share the residual of 80, not the total of 100, and the
    // balance is 80 as well.
    const qint64 id = storeDoc({{"acconto", 20.0}, {"residuo", 80.0}});
    generate(id);
    EXPECT_EQ(rows(), QStringList({"A 1 20 0 2024-01-15", "A 2 -20 0 2024-01-15", "S 5 40 40 2024-02-15",
                                   "S 6 40 40 2024-03-15"}));
    const QVariantMap second =
        *company.db().selectFirst("SELECT * FROM Scadenze WHERE tipo = 'A' AND numeroScad = 2");
    // The second row of the pair points back to the first by its number and by the serial they
    // share.
    EXPECT_EQ(second["numeroRif"].toInt(), 1);
    EXPECT_EQ(second["scadenzaRif"], Scadenze::serialOf(id));
    EXPECT_DOUBLE_EQ(saldo(), 80);
}

TEST_F(ScadenzeFromDocTest, WriteOffPairAndADepositCoveringTheDocument) {
    pagamento("N", {dfRule(30)});
    // 90 + 10 covers the total of 100, so the residual is 0 and no instalment row is written. The
    // write-off pair takes numbers 3 and 4, after the deposit's 1 and 2.
    generate(storeDoc({{"acconto", 90.0}, {"abbuono", 10.0}, {"residuo", 0.0}}));
    EXPECT_EQ(rows(), QStringList({"A 1 90 0 2024-01-15", "A 2 -90 0 2024-01-15", "B 3 10 0 2024-01-15",
                                   "B 4 -10 0 2024-01-15"}));
    EXPECT_DOUBLE_EQ(saldo(), 0);
}

TEST_F(ScadenzeFromDocTest, RegeneratingReplacesTheLocalRowsOnly) {
    pagamento("N", {dfRule(30), dfRule(60), dfRule(90)});
    const qint64 id = storeDoc();
    serverItem("SRV1", id, 5.0);
    generate(id);
    // The second run splits 60 into three rows of 20 in place of the old ones. Four rows remain,
    // three local and one from the server; rows added without removing the old ones would make
    // seven. The balance is 60 plus the server's 5.
    company.db().execute("UPDATE DocT SET residuo = 60, totaleDoc = 60 WHERE id = ?", {id});
    generate(id);
    EXPECT_EQ(rows(), QStringList({"S 5 20 20 2024-02-15", "S 6 20 20 2024-03-15", "S 7 20 20 2024-04-15"}));
    EXPECT_EQ(company.count("Scadenze"), 4);
    EXPECT_DOUBLE_EQ(saldo(), 65);
}

TEST_F(ScadenzeFromDocTest, DocumentThatNoLongerQualifiesLosesItsRowsAndItsBalance) {
    pagamento("N", {dfRule(30)});
    // Two ways to stop qualifying: the document is no longer confirmed, or its type has no
    // flagPrimanota. Running createFromDoc again must then remove the rows made earlier. Each pass
    // ends with an empty table and a zero balance, so the next can expect 100 again.
    for (const QVariantMap& change : {QVariantMap{{"flagConfermato", 0}}, QVariantMap{{"tipoDoc", "OC"}}}) {
        SCOPED_TRACE(change.firstKey().toStdString());
        const qint64 id = storeDoc();
        generate(id);
        ASSERT_DOUBLE_EQ(saldo(), 100);
        // A column name can't be bound as a parameter, so it is placed in the text from the test's
        // own map, while the value is bound.
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            company.db().execute(QString("UPDATE DocT SET %1 = ? WHERE id = ?").arg(it.key()),
                                 {it.value(), id});
        generate(id);
        EXPECT_EQ(company.count("Scadenze"), 0);
        EXPECT_DOUBLE_EQ(saldo(), 0);
    }
}

TEST_F(ScadenzeFromDocTest, UnreadablePaymentOrDocumentChangesNothing) {
    pagamento("N", {dfRule(30)});
    const qint64 id = storeDoc();
    generate(id);
    // Payment 999 doesn't exist, and neither does a document with id + 100. Both runs must leave
    // the first row in place, unlike a document that is readable but no longer qualifies, which
    // loses its rows.
    company.db().execute("UPDATE DocT SET pagamento = '999' WHERE id = ?", {id});
    generate(id);
    generate(id + 100);
    EXPECT_EQ(rows(), QStringList({"S 5 100 100 2024-02-15"}));
}

TEST_F(ScadenzeFromDocTest, PaymentWithoutRulesGivesOnlyTheDepositPair) {
    // Without rules the residual of 80 gets no instalment row, while the deposit pair is still
    // written because it doesn't depend on the rules.
    pagamento("N", {});
    generate(storeDoc({{"acconto", 20.0}, {"residuo", 80.0}}));
    EXPECT_EQ(rows(), QStringList({"A 1 20 0 2024-01-15", "A 2 -20 0 2024-01-15"}));
}

TEST_F(ScadenzeFromDocTest, RolledBackSaveLeavesNoRowsAndTheOldBalance) {
    pagamento("N", {dfRule(30)});
    const qint64 id = storeDoc();
    // The id is a parameter, not a capture: parameters are copied into the coroutine's frame,
    // while captures live in the lambda object.
    waitForTask([](qint64 id) -> QCoro::Task<> {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        co_await Scadenze::createFromDoc(id, *transaction);
        transaction->rollback();
    }(id));
    // Rows and balance are both written through the transaction, so the rollback undoes them
    // together and the saldo never disagrees with the items.
    EXPECT_EQ(company.count("Scadenze"), 0);
    EXPECT_DOUBLE_EQ(saldo(), 0);
}

TEST_F(ScadenzeFromDocTest, DeleteFromDocRemovesLocalAndServerRows) {
    pagamento("N", {dfRule(30)});
    const qint64 id = storeDoc();
    generate(id);
    // One server item belongs to the document and one to another, so the test can tell deleting by
    // document from deleting everything.
    serverItem("SRV1", id, 5.0);
    serverItem("SRV2", id + 1, 7.0);
    waitForTask([](qint64 id) -> QCoro::Task<> {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        // A missing id and an id of 0 name no document and must leave the other document's item
        // alone. The real id then removes its local and server rows, and the saldo drops to the 7
        // that remain.
        co_await Scadenze::deleteFromDoc(std::nullopt, *transaction);
        co_await Scadenze::deleteFromDoc(0, *transaction);
        co_await Scadenze::deleteFromDoc(id, *transaction);
        transaction->commit();
    }(id));
    EXPECT_EQ(company.count("Scadenze"), 1);
    EXPECT_DOUBLE_EQ(saldo(), 7);
}
