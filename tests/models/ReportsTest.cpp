/*
 * Checks where the label models come from: a fixed list of four for the label service, or the
 * Reports table otherwise. The printer type held by PrefManager makes the choice, so a test sets
 * it before listing or looking up by id. Tests that leave the preference alone read the table.
 */
#include "models/Reports.h"
#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "support/WaitForTask.h"

namespace {
class ReportsTest : public MasterDataFixture {
protected:
    // Preferences outlive a single test, so they are initialised before and reset after it;
    // otherwise a printer type chosen in one test could decide the source in the next.
    void SetUp() override { PrefManager::initialize(); }
    void TearDown() override { PrefManager::resetForTests(); }

    void report(qint64 id, const QString& descrizione) {
        company.insert("Reports", {{"id", id}, {"descrizione", descrizione}, {"classe", "Articoli"}});
    }
    // Returns "id description" per model in list order. A model without an id would show as -1.
    static QStringList listed(const QString& search, int limit = 50, int offset = 0) {
        QStringList result;
        for (const Reports& r : waitForTask(Reports::findModels(search, limit, offset)))
            result << QString("%1 %2").arg(r.id.value_or(-1)).arg(r.descrizione);
        return result;
    }
    static QString foundById(qint64 id) {
        const auto found = waitForTask(Reports::findById(id));
        return found ? QString("%1 %2").arg(found->id.value_or(-1)).arg(found->descrizione) : QString("none");
    }
};
} // namespace

TEST_F(ReportsTest, LabelServiceOffersItsFourModelsWhateverTheTable) {
    ASSERT_TRUE(PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos));
    // Id 3 exists in both sources with different texts, so the description found below tells which
    // one was used. Limit 2 with offset 10 would leave nothing of a paged list of four.
    report(3, "Etichetta del server");

    const QStringList models = {"1 Etichetta Classica", "2 Etichetta 1", "3 Etichetta 2", "4 Etichetta 3"};
    EXPECT_EQ(listed("zzz", 2, 10), models) << "search and page do not apply";
    EXPECT_EQ(foundById(3), "3 Etichetta 2");
    EXPECT_EQ(foundById(1), "1 Etichetta Classica");
    EXPECT_EQ(foundById(5), "none");
}

TEST_F(ReportsTest, ServerModelsComeFromTheTable) {
    ASSERT_TRUE(PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus));
    report(3, "Prezzo grande");
    report(7, "Barcode piccolo");
    report(9, "Prezzo piccolo");

    // A search of blanks counts as no search, and " piccolo " is trimmed before matching. The
    // order is by description, so limit 1 with offset 1 returns the second entry, id 3.
    EXPECT_EQ(listed("  "), QStringList({"7 Barcode piccolo", "3 Prezzo grande", "9 Prezzo piccolo"}));
    EXPECT_EQ(listed(" piccolo "), QStringList({"7 Barcode piccolo", "9 Prezzo piccolo"}));
    EXPECT_EQ(listed("", 1, 1), QStringList({"3 Prezzo grande"}));
    EXPECT_EQ(foundById(3), "3 Prezzo grande");
    EXPECT_EQ(foundById(1), "none") << "an id stored for the label service";
}

TEST_F(ReportsTest, IdsNotAboveZeroGiveNoneWithoutReading) {
    // The last expectation confirms that a positive id does reach for the database, so the two
    // results of none were decided before any read.
    OVMDatabase::resetForTests();

    EXPECT_EQ(foundById(0), "none");
    EXPECT_EQ(foundById(-2), "none");
    EXPECT_THROW(waitForTask(Reports::findById(3)), DatabaseInvalidError);
}

TEST_F(ReportsTest, ProviderListsTheModels) {
    report(3, "Prezzo grande");
    const auto provider = Reports::createProvider();

    EXPECT_EQ(firstPage(*provider).first().id, 3);
}
