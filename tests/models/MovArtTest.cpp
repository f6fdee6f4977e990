/*
 * Checks how stock movements are derived from the header, the rows and the reason of a document.
 * Each test inserts a document with addDoc and addRow, and most then run generate, which creates
 * the movements inside a transaction, commits it and returns the contents of the movement table.
 * Because that result covers every document, the tests can also see leftovers and movements that
 * belong to others.
 */
#include "models/MovArt.h"
#include "MasterDataFixture.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/WaitForTask.h"

namespace {
class MovArtTest : public MasterDataFixture {
protected:
    void SetUp() override {
        // Sets the number of decimals for net prices, gross prices and totals. The amounts
        // expected below fit within these settings, so rounding does not alter them.
        loadParams({{"decPrezziNetti", 3}, {"decPrezziLordi", 2}, {"decTotali", 2}});
        company.insert("CausaliMag", {{"codice", "VEN"},
                                      {"descrizione", "Vendita"},
                                      {"tipoSaldo", "Q"},
                                      {"tipoMov", "S"},
                                      {"tipoOper", -1}});
    }

    // The given columns replace the defaults of the same name, and an empty QVariant stores a
    // null. The returned id links the rows to this header.
    qint64 addDoc(const QVariantMap& columns = {}) {
        QVariantMap row = {{"tipoDoc", "DDT"},       {"dataDoc", "2024-03-15 10:30:00"},
                           {"giorno", "2024-03-15"}, {"serieDoc", "A         "},
                           {"numeroDoc", 12},        {"clienteFornitoreKey", "C00007"},
                           {"flagCF", "C"},          {"clienteFornitore", "00007"},
                           {"causaleMag", "VEN"},    {"magazzino", "M1"},
                           {"scontoPiede", 3},       {"flagExtra", -1}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.insert(it.key(), it.value());
        return company.insert("DocT", row);
    }

    // With VAT at 22 percent, a net price of 100 corresponds to a gross one of 122, the pair used
    // throughout these tests. Extra columns override the defaults, as in addDoc.
    void addRow(qint64 idDoc, double quantita, double prezzo, const QVariantMap& columns = {}) {
        QVariantMap row = {{"idDoc", idDoc},   {"articolo", "00001"},          {"quantita", quantita},
                           {"prezzo", prezzo}, {"percentualeIVA", 22},         {"codiceIVA", "22"},
                           {"lotto", "L1"},    {"lottoScadenza", "2025-01-31"}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            row.insert(it.key(), it.value());
        company.insert("DocR", row);
    }

    // The movements are written through the caller's transaction, so it is committed before the
    // table is read. The result holds the movements of all documents in order of id, not just
    // those of idDoc.
    QList<QVariantMap> generate(qint64 idDoc) {
        auto transaction = waitForTask(company.db().transaction());
        waitForTask(MovArt::createFromDoc(idDoc, *transaction));
        transaction->commit();
        return company.rows("MovArt", "id");
    }
};
} // namespace

TEST_F(MovArtTest, OneMovementPerRowWithTheDocumentAndReasonValues) {
    const qint64 id = addDoc();
    addRow(id, 3, 100);

    const auto rows = generate(id);

    ASSERT_EQ(rows.size(), 1);
    const QVariantMap& m = rows.at(0);
    // The row totals are 3 x 100 = 300 net and 3 x 122 = 366 gross. The document discount of 3 is
    // carried along in scontoPiede but does not reduce them.
    const QVariantMap expected = {
        {"classe", "DOC"},
        {"tipoSaldo", "Q"},
        {"tipoMov", "S"},
        {"tipoOper", -1},
        {"data", "2024-03-15 10:30:00"},
        {"tipoDoc", "DDT"},
        {"serie", "A         "},
        {"numero", 12.0},
        {"flagCF", "C"},
        {"clienteFornitore", "00007"},
        {"clienteFornitoreKey", "C00007"},
        {"causaleMag", "VEN"},
        {"quantita", 3.0},
        {"prezzoNetto", 100.0},
        {"prezzoLordo", 122.0},
        {"scontoPiede", 3.0},
        {"rigaNetto", 300.0},
        {"rigaLordo", 366.0},
        {"flagExtra", -1},
        {"giorno", "2024-03-15"},
        {"idDoc", id},
        {"articolo", "00001"},
        {"lotto", "L1"},
        {"lottoScadenza", "2025-01-31"},
        {"codiceIVA", "22"},
        {"percentualeIVA", 22.0},
        {"magazzino", "M1"},
    };
    // Values are compared as text, so 12.0 matches whether the database hands back an integer or a
    // real. Columns that are not listed here are not checked.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(m.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
}

// The entered price is net or gross depending on flagLordo, and the other one is derived: 100 x
// 1.22 = 122, or 122 / 1.22 = 100. Both cases must therefore end with the same pair.
TEST_F(MovArtTest, PricesFollowTheDocumentKind) {
    const struct {
        const char* name;
        int flagLordo;
        double prezzo;
    } cases[] = {{"net document", 0, 100}, {"gross document", -1, 122}};
    for (const auto& c : cases) {
        // generate returns the whole table, so the movement of the previous case would spoil the
        // row count.
        company.db().execute("DELETE FROM MovArt");
        const qint64 id = addDoc({{"flagLordo", c.flagLordo}});
        addRow(id, 1, c.prezzo);

        const auto rows = generate(id);

        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_DOUBLE_EQ(rows.at(0).value("prezzoNetto").toDouble(), 100) << c.name;
        EXPECT_DOUBLE_EQ(rows.at(0).value("prezzoLordo").toDouble(), 122) << c.name;
    }
}

TEST_F(MovArtTest, ReturnRowNegatesOnlyTheQuantity) {
    const qint64 id = addDoc();
    addRow(id, 2, 100, {{"flagReso", -1}, {"sconto1", 10}, {"sconto2", 5}});

    const auto rows = generate(id);

    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows.at(0).value("quantita").toDouble(), -2);
    // Discounts 10 and 5 make a factor of 0.855.
    EXPECT_DOUBLE_EQ(rows.at(0).value("valoreNetto").toDouble(), 85.5);
    // 85.5 x 1.22 = 104.31 for one unit.
    EXPECT_DOUBLE_EQ(rows.at(0).value("valoreLordo").toDouble(), 104.31);
    // The totals use the quantity without its sign: 2 x 85.5 = 171 and 2 x 104.31 = 208.62. Only
    // quantita tells that the goods came back.
    EXPECT_DOUBLE_EQ(rows.at(0).value("rigaNetto").toDouble(), 171);
    EXPECT_DOUBLE_EQ(rows.at(0).value("rigaLordo").toDouble(), 208.62);
}

TEST_F(MovArtTest, SavingAgainReplacesTheMovementsOfThatDocumentOnly) {
    const qint64 id = addDoc();
    const qint64 other = addDoc({{"numeroDoc", 13}});
    addRow(id, 1, 10);
    addRow(id, 2, 10);
    addRow(other, 5, 10);
    generate(other);

    generate(id);
    // Removes one of the two rows after their movements were written, so the next run must drop
    // the old movements and not just add or update some.
    company.db().execute("DELETE FROM DocR WHERE idDoc = ? AND quantita = 2", {id});
    const auto rows = generate(id);

    // One movement belongs to the other document and one to this one. Without the replacement, the
    // two from the first run would still be there.
    ASSERT_EQ(rows.size(), 2);
    // The other document was generated first, so its movement has the lower id and comes first.
    EXPECT_EQ(rows.at(0).value("idDoc").toLongLong(), other);
    EXPECT_EQ(rows.at(1).value("idDoc").toLongLong(), id);
    EXPECT_DOUBLE_EQ(rows.at(1).value("quantita").toDouble(), 1);
}

// A null reason and a code that CausaliMag does not hold are treated alike: the rows are skipped
// without an error. Since generate reads the whole table, an empty result means that neither
// document left anything.
TEST_F(MovArtTest, NoReasonOrUnknownReasonGivesNoMovements) {
    const qint64 senza = addDoc({{"causaleMag", QVariant()}});
    const qint64 ignota = addDoc({{"causaleMag", "ZZZ"}});
    addRow(senza, 1, 10);
    addRow(ignota, 1, 10);

    EXPECT_TRUE(generate(senza).isEmpty());
    EXPECT_TRUE(generate(ignota).isEmpty());
}

TEST_F(MovArtTest, DeleteFromDocRemovesTheDocumentsMovements) {
    const qint64 id = addDoc();
    addRow(id, 1, 10);
    generate(id);

    // generate has already committed its own transaction, so the deletion needs a new one.
    auto transaction = waitForTask(company.db().transaction());
    waitForTask(MovArt::deleteFromDoc(id, *transaction));
    transaction->commit();

    EXPECT_EQ(company.count("MovArt"), 0);
}
