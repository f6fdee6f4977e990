/*
 * Checks the rules that the company database's schema enforces by itself, using plain inserts and
 * deletes and no record classes. Deleting a header must remove its detail rows, keys must refuse
 * duplicates, and columns must give back the kind of value the records expect. Each test starts
 * from the fixture's database.
 */
#include "data/SqliteConnection.h"
#include "data/SqliteError.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
class SchemaTest : public ::testing::Test {
protected:
    CompanyDbFixture company;
};

// The second row repeats the key of the first but differs in another column where it can, and the
// third changes a single part of the key.
struct KeyCase {
    const char* table;
    QVariantMap row;
    QVariantMap sameKey;
    QVariantMap otherKey;
};
} // namespace

TEST_F(SchemaTest, DeletingAHeaderDeletesItsRows) {
    const qint64 doc = company.insert("DocT", {{"tipoDoc", "FT"}});
    company.insert("DocR", {{"idDoc", doc}, {"articolo", "A1"}});
    const qint64 inv = company.insert("InvT", {{"descrizione", "conta"}});
    company.insert("InvR", {{"idInv", inv}, {"barcode", "800"}});
    company.insert("VerificheDoc", {{"guid", "v1"}});
    company.insert("VerificheDocDetail", {{"guid", "d1"}, {"guidVer", "v1"}});
    // Hangs from the detail row and not from the header, so deleting v1 has to pass through d1 to
    // reach it.
    company.insert("VerificheDocLotti", {{"guid", "l1"}, {"guidDetail", "d1"}});

    company.db().execute("DELETE FROM DocT WHERE id = ?", {doc});
    company.db().execute("DELETE FROM InvT WHERE id = ?", {inv});
    company.db().execute("DELETE FROM VerificheDoc WHERE guid = 'v1'");

    for (const char* table : {"DocR", "InvR", "VerificheDocDetail", "VerificheDocLotti"})
        EXPECT_EQ(company.count(table), 0) << table;
}

// No header 99 exists. The insert fails only while SQLite enforces foreign keys, a setting each
// connection has to switch on.
TEST_F(SchemaTest, RowsCannotPointAtAMissingHeader) {
    EXPECT_THROW(company.insert("DocR", {{"idDoc", 99}}), SqliteError);
}

TEST_F(SchemaTest, KeysRefuseDuplicates) {
    const KeyCase cases[] = {
        {"Barcodes",
         {{"codiceArticolo", "A1"}, {"barcode", "800"}},
         {{"codiceArticolo", "A1"}, {"barcode", "800"}, {"qtaConf", 6}},
         {{"codiceArticolo", "A2"}, {"barcode", "800"}}},
        {"Scadenze",
         {{"local", -1}, {"serialeScad", "0000000001"}, {"numeroScad", 1}},
         {{"local", -1}, {"serialeScad", "0000000001"}, {"numeroScad", 1}, {"importo", 5.0}},
         {{"local", 0}, {"serialeScad", "0000000001"}, {"numeroScad", 1}}},
        {"ImagesCache",
         {{"id", 7}, {"imageType", "N"}},
         {{"id", 7}, {"imageType", "N"}, {"rv", "2"}},
         {{"id", 7}, {"imageType", "S"}}},
        {"Progressivi",
         {{"chiave", "Documenti@2024"}, {"prog", 1}},
         {{"chiave", "Documenti@2024"}, {"prog", 2}},
         {{"chiave", "Documenti@2025"}, {"prog", 1}}},
        {"SaldiMag",
         {{"articolo", "A1"}, {"magazzino", "01"}},
         {{"articolo", "A1"}, {"magazzino", "01"}, {"esistenza", 3.0}},
         {{"articolo", "A1"}, {"magazzino", "02"}}},
    };
    for (const KeyCase& c : cases) {
        company.insert(c.table, c.row);
        // The extra column shows that the key decides and not the whole row: a due date with an
        // amount of 5.0 added is still a duplicate, while the same one with local 0 instead of -1
        // is accepted.
        EXPECT_THROW(company.insert(c.table, c.sameKey), SqliteError) << c.table;
        EXPECT_NO_THROW(company.insert(c.table, c.otherKey)) << c.table;
    }
}

TEST_F(SchemaTest, ColumnsKeepTheKindTheRecordsRead) {
    // Text columns keep numbers as text, integer columns give integers and real columns reals.
    company.insert("Articoli", {{"codice", 123}, {"anno", "2024"}, {"fattoreConv", 2}});
    const QVariantMap row = company.rows("Articoli").first();
    // The number 123 comes back as text, the text "2024" as an integer and the integer 2 as a
    // real, all through SQLite's column affinity. A changed column type would change the kind the
    // records receive.
    EXPECT_EQ(row["codice"].typeId(), QMetaType::QString);
    EXPECT_EQ(row["anno"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(row["fattoreConv"].typeId(), QMetaType::Double);
    // The insert left this column out, so -1, the stored form of true, comes from the schema's
    // default.
    EXPECT_EQ(row["enabled"], -1);
}
