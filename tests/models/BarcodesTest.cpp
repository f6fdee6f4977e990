/*
 * Checks how a scanned text is turned into a barcode row and then into a priced article. SetUp
 * loads a small set of articles, one price and four barcodes; the tests look texts up with
 * findByBarcode, save rows, and ask Barcodes and Lotti for the article behind a code. The price in
 * the last test comes from list L1, which SetUp makes the default through listinoDef.
 */
#include "models/Barcodes.h"
#include "ArticoliFixture.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/Lotti.h"
#include "support/WaitForTask.h"

namespace {
class BarcodesTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        addListino("L1", "Listino 1");
        loadParamsWithRights({}, {{"listinoDef", "L1"}});
        addArticolo("00012", {{"descrizione", "Mele"}});
        addArticolo("00020", {{"descrizione", "Formaggio a peso"}});
        addArticolo("ABCD");
        addPrezzo("00012", "L1", 2.5);
        addBarcode("00012", "8001234567890");
        // 2001 is a prefix row and 2002 is not, although both belong to the same article, so a
        // long scan starting with 2002 shows whether the flag is respected.
        addBarcode("00020", "2001", true);
        addBarcode("00020", "2002", false);
        addBarcode("ABCD", "ABCD-1");
    }

    // The flag is stored as -1 for true and 0 for false.
    void addBarcode(const QString& articolo, const QString& barcode, bool isGeV = false) {
        company.insert("Barcodes",
                       {{"codiceArticolo", articolo}, {"barcode", barcode}, {"isGeV", isGeV ? -1 : 0}});
    }

    // The article code of the row found, or empty.
    static QString found(const QString& text) {
        const auto row = waitForTask(Barcodes::findByBarcode(text));
        // Joining the article and the barcode shows which row matched as well as which article:
        // the text 00012 gives 00012/8001234567890.
        return row ? row->codiceArticolo + "/" + row->barcode : QString();
    }
};
} // namespace

TEST_F(BarcodesTest, ScannedTextsResolveByCodePrefixAndArticleCode) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"8001234567890", "00012/8001234567890"},   // a plain barcode
        {"2001123456789012", "00020/2001"},         // 16 digits, prefix row
        {"200112345678901234567890", "00020/2001"}, // 24 digits, prefix row
        {"2002123456789012", ""},                   // the prefix of a row that is not a prefix row
        {"2001123456789", ""},                      // 13 digits are never cut
        {"2001A2345678901234567890", ""},           // 24 characters with a letter
        {"8001234567890 ", ""},                     // the blank is part of the looked-up code
        {"00012", "00012/8001234567890"},           // an article code
        {"ABCD", ""},                               // four characters never try the article code
        {"  ", ""},
        {QString(), ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(found(text), expected) << text.toStdString();
}

TEST_F(BarcodesTest, ZeroPackQuantityReadsAndIsWrittenAsOne) {
    // Writing the zero with SQL goes around the model, so this exercises the reading side; the
    // fromJson check below covers the map written out.
    company.db().execute("UPDATE Barcodes SET qtaConf = 0 WHERE barcode = '8001234567890'");
    const auto row = waitForTask(Barcodes::findByBarcode("8001234567890"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->qtaConf, 1);
    EXPECT_EQ(Barcodes::fromJson({{"qtaConf", 0}}).toMap().value("qtaConf").toDouble(), 1);
}

TEST_F(BarcodesTest, SavingInsertsANewCodeAndUpdatesAKnownOne) {
    Barcodes row;
    row.codiceArticolo = "00012";
    row.barcode = "NEW-1";
    row.qtaConf = 6;
    waitForTask(row.save());
    row.prezzoConf = 9.9;
    // The second save meets the barcode stored by the first and must update that row. The count of
    // 5 is the four rows of SetUp plus one; a second insert would make it 6.
    waitForTask(row.save());

    const auto stored = waitForTask(Barcodes::findByBarcode("NEW-1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->qtaConf, 6);
    EXPECT_EQ(stored->prezzoConf, 9.9);
    EXPECT_EQ(company.count("Barcodes"), 5);
}

TEST_F(BarcodesTest, ArticleOfAScanOrOfALotComesPriced) {
    const auto articolo = waitForTask(Barcodes::findArticolo("8001234567890"));
    ASSERT_TRUE(articolo);
    EXPECT_EQ(articolo->codice, "00012");
    EXPECT_EQ(articolo->descrizione, "Mele");
    EXPECT_EQ(articolo->listPrezzo, 2.5);
    EXPECT_FALSE(waitForTask(Barcodes::findArticolo("999")));

    // A lot code leads to the same article and the same list price of 2.5 as the barcode does.
    company.insert("Lotti", {{"articolo", "00012"}, {"codice", "LOT-7"}});
    const auto dalLotto = waitForTask(Lotti::findArticolo("LOT-7"));
    ASSERT_TRUE(dalLotto);
    EXPECT_EQ(dalLotto->codice, "00012");
    EXPECT_EQ(dalLotto->listPrezzo, 2.5);
    EXPECT_FALSE(waitForTask(Lotti::findArticolo("LOT-8")));
}
