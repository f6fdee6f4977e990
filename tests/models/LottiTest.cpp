/*
 * Covers how stock lots are chosen automatically, listed for an article, looked up by code and
 * shown as text. Tests insert lots directly into the company database and read them back through
 * Lotti, mostly by way of helpers that reduce records to their codes. The lists can begin with an
 * artificial entry that stands for no lot, and several tests check how it combines with filters
 * and paging. None of these tests loads the device parameters.
 */
#include "models/Lotti.h"
#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/Globals.h"
#include "data/OVMDatabase.h"
#include "support/WaitForTask.h"

namespace {
class LottiTest : public MasterDataFixture {
protected:
    // showExtra lives in global state that outlasts the fixture, so a test that switches it on
    // would otherwise affect the ones after it.
    void TearDown() override { globals().resetForTests(); }

    // An empty QVariant leaves a date null. The two stock figures are separate columns, and the
    // second stays 0 unless a test sets it.
    void lotto(const QString& articolo, const QVariant& codice, const QVariant& dataCarico,
               const QVariant& scadenza, double esistenza, double esistenzaFisc = 0) {
        company.insert("Lotti", {{"articolo", articolo},
                                 {"codice", codice},
                                 {"dataCarico", dataCarico},
                                 {"scadenza", scadenza},
                                 {"esistenza", esistenza},
                                 {"esistenzaFisc", esistenzaFisc}});
    }
    // Reduces the lot to its code, so that finding none can be compared directly with nullopt.
    static std::optional<QString> autoLotto(const QString& articolo) {
        const auto found = waitForTask(Lotti::findAutoLotto(articolo));
        return found ? std::optional(found->codice) : std::nullopt;
    }
    static QStringList listed(const QVariantMap& filters, const QString& search = "") {
        return codes(waitForTask(Lotti::findModels(search, filters, 50, 0)));
    }
};
} // namespace

// L1 expires first but was loaded in February, so it loses. L2 and L3 share the January load, and
// L2 wins because March comes before June.
TEST_F(LottiTest, AutomaticLotIsTheOldestLoadThenEarliestExpiryThenLowestCode) {
    lotto("A1", "L3", "2024-01-10", "2025-06-30", 5);
    lotto("A1", "L2", "2024-01-10", "2025-03-31", 5);
    lotto("A1", "L1", "2024-02-01", "2025-01-31", 5);
    EXPECT_EQ(autoLotto("A1"), "L2");

    // Ties with L2 on both dates, which leaves the code to decide.
    lotto("A1", "L0", "2024-01-10", "2025-03-31", 5);
    EXPECT_EQ(autoLotto("A1"), "L0");
}

// Covers zero stock, negative stock, an empty code and a lot of another article. Each would be
// picked if its condition were dropped, since no other candidate exists.
TEST_F(LottiTest, LotsWithoutStockOrCodeAreNeverTakenAutomatically) {
    lotto("A1", "L1", "2024-01-01", QVariant(), 0);
    lotto("A1", "L2", "2024-01-01", QVariant(), -3);
    lotto("A1", "", "2024-01-01", QVariant(), 8);
    lotto("A2", "L9", "2023-01-01", QVariant(), 8);
    EXPECT_EQ(autoLotto("A1"), std::nullopt);

    // Half a unit is enough, even though this lot was loaded later than the unusable ones.
    lotto("A1", "L3", "2024-05-01", QVariant(), 0.5);
    EXPECT_EQ(autoLotto("A1"), "L3");
}

TEST_F(LottiTest, ChoiceStartsWithTheNoLotEntryAndSkipsLotsWithoutCode) {
    // A lot with no stock remains in the manual choice, unlike in the automatic one.
    lotto("A1", "L2", "2024-01-01", QVariant(), 0);
    lotto("A1", "", "2024-01-01", QVariant(), 1);
    lotto("A1", "L1", "2024-01-01", QVariant(), 3);
    lotto("A2", "L0", "2024-01-01", QVariant(), 3);

    const QList<Lotti> choice =
        waitForTask(Lotti::findModels("", {{"articolo", "A1"}, {"addEmptyLotto", true}}, 50, 0));
    EXPECT_EQ(codes(choice), QStringList({Lotti::emptyLottoCodice, "L1", "L2"}));
    EXPECT_TRUE(choice.first().isEmptyLotto());
    EXPECT_EQ(choice.first().articolo, "A1");
    EXPECT_EQ(choice.first().toString(), "<Nessun lotto>");

    EXPECT_EQ(listed({{"articolo", "A1"}}), QStringList({"", "L1", "L2"})) << "without the entry every lot";
}

TEST_F(LottiTest, ChoiceForAnArticleWithoutLotsHoldsOnlyTheNoLotEntry) {
    EXPECT_EQ(listed({{"articolo", "A1"}, {"addEmptyLotto", true}}), QStringList({Lotti::emptyLottoCodice}));
}

TEST_F(LottiTest, WithoutAnArticleNoQueryRuns) {
    lotto("A1", "L1", "2024-01-01", QVariant(), 3);
    // Any query would now throw, so both lists must be produced without touching the database.
    OVMDatabase::resetForTests();

    EXPECT_EQ(listed({}), QStringList());
    EXPECT_EQ(listed({{"addEmptyLotto", true}}), QStringList({Lotti::emptyLottoCodice}));
}

TEST_F(LottiTest, SearchNeedsEveryWordInTheCode) {
    lotto("A1", "2024-AB-01", "2024-01-01", QVariant(), 3);
    lotto("A1", "2024-CD-02", "2024-01-01", QVariant(), 3);

    // The words may come in any order and case, but each must occur: the second lot contains 2024
    // and is still left out because it lacks ab.
    EXPECT_EQ(listed({{"articolo", "A1"}}, "ab 2024"), QStringList({"2024-AB-01"}));
}

TEST_F(LottiTest, PagedChoiceShowsTheEntryOnceAndEveryLot) {
    for (int i = 1; i <= 60; ++i)
        lotto("A1", QString("L%1").arg(i, 3, 10, QChar('0')), "2024-01-01", QVariant(), 1);
    const auto provider = Lotti::createProvider({{"articolo", "A1"}, {"addEmptyLotto", true}});

    firstPage(*provider);
    // The next page is requested from the number of items already shown, and that number includes
    // the artificial entry. Counting the entry as a stored lot would lose a lot at the page
    // boundary.
    const QStringList shown = codes(nextPage(*provider));

    ASSERT_EQ(shown.size(), 61);
    EXPECT_EQ(shown.first(), Lotti::emptyLottoCodice);
    EXPECT_EQ(shown.count(Lotti::emptyLottoCodice), 1);
    // The entry takes index 0, so lot n sits at index n, and 60 lots give 61 items. Index 51 lies
    // around the seam between the pages.
    EXPECT_EQ(shown.at(51), "L051");
    EXPECT_EQ(shown.last(), "L060");
}

TEST_F(LottiTest, FindByCodiceNarrowsByArticle) {
    lotto("A1", "L1", "2024-01-01", "2025-03-31", 3);
    lotto("A2", "L1", "2024-01-01", QVariant(), 4);

    EXPECT_EQ(waitForTask(Lotti::findByCodice("L1", "A2"))->esistenza, 4);
    // Both articles have a lot L1, so without an article the test only asks that one is found, not
    // which.
    EXPECT_TRUE(waitForTask(Lotti::findByCodice("L1")));
    EXPECT_FALSE(waitForTask(Lotti::findByCodice("L1", "A3")));
    EXPECT_FALSE(waitForTask(Lotti::findByCodice("L9")));
}

TEST_F(LottiTest, ShownStockFollowsTheShowExtraSwitch) {
    // The two stock figures differ on purpose, 1200 against 0, so the result reveals which one was
    // used.
    lotto("A1", "L1", "2024-01-01", "2025-03-31", 1200, 0);
    const Lotti l = *waitForTask(Lotti::findByCodice("L1"));

    EXPECT_EQ(l.esistenzaShow(), 0);
    EXPECT_EQ(l.formattedEsistenza(), "0");
    // The record is not read again: the switch is consulted at each call, so the same object now
    // shows the other figure, with a dot grouping the thousands.
    globals().showExtra = true;
    EXPECT_EQ(l.esistenzaShow(), 1200);
    EXPECT_EQ(l.formattedEsistenza(), "1.200");
}

TEST_F(LottiTest, TextShowsTheExpiryWhenThereIsOne) {
    lotto("A1", "L1", "2024-01-01", "2025-03-31", 1);
    lotto("A1", "L2", "2024-01-01", QVariant(), 1);

    EXPECT_EQ(waitForTask(Lotti::findByCodice("L1"))->toString(), "L1 - Scad: 31/03/2025");
    EXPECT_EQ(waitForTask(Lotti::findByCodice("L2"))->toString(), "L2");
}

TEST_F(LottiTest, LookupNeedsAnOpenCompany) {
    OVMDatabase::resetForTests();

    // A closed database is reported by an exception and must not look like a lot that does not
    // exist.
    EXPECT_THROW(waitForTask(Lotti::findByCodice("L1")), DatabaseInvalidError);
}
