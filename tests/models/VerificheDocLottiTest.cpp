/*
 * Checks the lots and serials counted under one verification line: how the next serial is worked
 * out, how a run of serials is stored, and how lots are totalled, compared, cleared and deleted.
 * The fixture prepares verification V1 with line L1 for an article of lot type S, and the tests
 * add lots to it. Most checks go through the company's tables, while the successor rule is tested
 * on its own without a fixture.
 */
#include "models/VerificheDocLotti.h"

#include "VerificheDocFixture.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
class VerificheDocLottiTest : public VerificheDocFixture {
protected:
    void SetUp() override {
        VerificheDocFixture::SetUp();
        // Lot management is switched on here; flags are kept as -1 for true and 0 for false.
        loadDocParams({}, {{"gestioneLotti", -1}});
        addArticolo("00020", {{"lottoTipo", "S"}});
        storeVerifica("V1");
        storeLine("V1", "L1", {{"articolo", "00020"}, {"quantita", 5}});
    }

    // Besides listing L1's codes, this checks that each lot is counted once and has no expected
    // quantity, which is how a generated serial differs from one that came with the verification.
    QStringList serials() {
        QStringList codes;
        for (const VerificheDocLotti& lot : waitForTask(VerificheDocLotti::findModels("L1"))) {
            EXPECT_EQ(lot.qtaRilevata, 1) << lot.lottoSeriale.toStdString();
            EXPECT_EQ(lot.quantita, 0);
            codes << lot.lottoSeriale;
        }
        return codes;
    }

    ScriptedViewContext context;
};
} // namespace

TEST(VerificheDocLottiSerials, NextSerialCountsUpInBase36AfterThePrefix) {
    // Digits run 0 to 9, then A to Z, and a carry moves left: in A9Z the Z wraps to 0 and the 9
    // becomes A, giving AA0. The number keeps its width, so ZZ has no successor and yields an
    // empty text. A prefix up to the first $ is kept as it is, apart from upper case, and in the
    // part that counts a sign such as - or a second $ comes out as 0.
    const std::pair<const char*, const char*> cases[] = {
        {"LT$0099", "LT$009A"},
        {"A9Z", "AA0"},
        {"ZZ", ""},
        {"AB-7", "AB08"},
        {"lt$00z", "LT$010"},
        {"LT$", ""},
        {"", ""},
        {"X$Y$9", "X$Y0A"},
        {"0", "1"},
        {"Z", ""},
    };
    for (const auto& [seriale, next] : cases)
        EXPECT_EQ(VerificheDocLotti::nextSerialeTarvesi(seriale), next) << seriale;
}

TEST_F(VerificheDocLottiTest, GeneratingSerialsAddsTheFirstAndItsSuccessors) {
    struct Case {
        const char* first;
        int count;
        QStringList added;
    };
    // ZY asked for five stops after ZZ, where the successor runs out. LT$ has nothing to count
    // after its prefix, so it is stored alone, and an empty first serial stores nothing.
    const Case cases[] = {
        {"ZY", 5, {"ZY", "ZZ"}},
        {"ab$08", 3, {"AB$08", "AB$09", "AB$0A"}},
        {"LT$", 3, {"LT$"}},
        {"", 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The cases share one company, so the serials of the previous case have to go before this
        // one is compared.
        company.db().execute("DELETE FROM VerificheDocLotti");
        const VerificheDocDetail detail = line("V1", "L1");
        const int result =
            waitForTask(VerificheDocLotti::generateSerialiTarvesi(detail, c.first, c.count, &context));
        // The result tells whether anything was added, not how many: two serials and three serials
        // both give 1.
        EXPECT_EQ(result, c.added.isEmpty() ? 0 : 1);
        EXPECT_EQ(serials(), c.added);
    }
}

TEST_F(VerificheDocLottiTest, ALotsQuantityOfZeroIsStoredAsOne) {
    VerificheDocLotti lot;
    lot.setIsNew(true);
    lot.guidDetail = "L1";
    lot.lottoSeriale = "LOT-1";
    // The zero passed here is what the stored row must turn into 1. The call also saves the new
    // lot, giving it a guid and clearing its new flag, without a message to the user.
    waitForTask(lot.changeQtaRilevata("L", 0, true, &context));

    EXPECT_FALSE(lot.isNew());
    EXPECT_FALSE(lot.guid.isEmpty());
    const auto rows = company.rows("VerificheDocLotti");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("qtaRilevata").toDouble(), 1);
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(VerificheDocLottiTest, TotalsDifferencesAndDeletionOfALinesLots) {
    storeLine("V1", "L2", {{"articolo", "00020"}});
    // A line without lots totals zero on both sides, and so it shows no difference either.
    EXPECT_EQ(waitForTask(VerificheDocLotti::totalsDetail("L1")),
              (QVariantMap{{"quantita", 0.0}, {"qtaRilevata", 0.0}}));
    EXPECT_FALSE(waitForTask(VerificheDocLotti::checkDifferenzaLotti("L1")));

    storeLotto("L1", "A", "S-1", 1, 1);
    storeLotto("L1", "B", "S-2", 1, 0);
    storeLotto("L2", "C", "S-3", 1, 1);
    EXPECT_EQ(waitForTask(VerificheDocLotti::totalsDetail("L1")),
              (QVariantMap{{"quantita", 2.0}, {"qtaRilevata", 1.0}}));
    // L1 expects 2 and has 1 counted, because S-2 stands at 0 of 1. L2's only lot matches, which
    // shows that each line is judged by its own lots.
    EXPECT_TRUE(waitForTask(VerificheDocLotti::checkDifferenzaLotti("L1")));
    EXPECT_FALSE(waitForTask(VerificheDocLotti::checkDifferenzaLotti("L2")));

    // A blank guid deletes no row. The two rows removed next are L1's, and the one left belongs to
    // L2.
    EXPECT_EQ(waitForTask(VerificheDocLotti::deleteFromDetail("  ")), 0);
    EXPECT_EQ(waitForTask(VerificheDocLotti::deleteFromDetail("L1")), 2);
    EXPECT_EQ(company.count("VerificheDocLotti"), 1);
}

TEST_F(VerificheDocLottiTest, ClearingTheCountedLotsKeepsTheExpectedOnesAtZeroAndOtherLines) {
    storeLotto("L1", "A", "S-1", 1, 1);
    // S-9 has no expected quantity, so it exists just because it was counted; clearing removes it,
    // whereas S-1 keeps its row and its expected 1 with the count back at 0.
    storeLotto("L1", "B", "S-9", 0, 1);
    storeLine("V1", "L2", {{"articolo", "00020"}});
    storeLotto("L2", "C", "S-3", 0, 1);
    waitForTask(VerificheDocLotti::clearRilevati("L1"));
    const QList<VerificheDocLotti> kept = waitForTask(VerificheDocLotti::findModels("L1"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().lottoSeriale, "S-1");
    EXPECT_EQ(kept.first().quantita, 1);
    EXPECT_EQ(kept.first().qtaRilevata, 0);
    EXPECT_EQ(waitForTask(VerificheDocLotti::findModels("L2")).size(), 1);
}

TEST_F(VerificheDocLottiTest, EncodingsOfALot) {
    // The final true selects the server's encoding. A null guid is read as an empty text rather
    // than replaced by a fresh one, and with no quantita given the lot counts as extra.
    VerificheDocLotti lot = VerificheDocLotti::fromJson({{"guid", QVariant()},
                                                         {"guidDetail", "L1"},
                                                         {"lottoSeriale", "X"},
                                                         {"scadenza", "2025-02-03T00:00:00Z"}},
                                                        true);
    EXPECT_EQ(lot.guid, "");
    EXPECT_FALSE(lot.isNew());
    EXPECT_TRUE(lot.isExtraVerifica());
    ASSERT_TRUE(lot.scadenza.has_value());
    EXPECT_EQ(lot.toMap(true).value("scadenza"), "2025-02-03T00:00:00.000Z");
    // The stored form is local time without a zone, so its text varies with the machine; its
    // length, 10 for the date, 1 for the gap and 8 for the time, does not.
    EXPECT_EQ(lot.toMap().value("scadenza").toString().size(), 19);
}
