/*
 * Checks what a scanned code or a picked article does to a verification: which line it lands on,
 * how much is counted and which state the line takes. The fixture stores V1 with three lines, one
 * plain, one split over two lots and one with a serial. A quick scan takes two steps, first
 * posting the code to the header, which returns the line, then counting the lot if the code was
 * one. The counts are stored between scans, so a sequence of scans builds on itself.
 */
#include "models/VerificheDoc.h"

#include "VerificheDocFixture.h"
#include "core/Sounds.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
class VerificheDocScanTest : public VerificheDocFixture {
protected:
    void SetUp() override {
        VerificheDocFixture::SetUp();
        loadDocParams({}, {{"gestioneLotti", -1}, {"decQuantita", 2}});
        addArticolo("00010",
                    {{"descrizione", "Farina"}, {"lottoTipo", "L"}, {"barcodeDef", "8000000000100"}});
        addArticolo("00020", {{"descrizione", "Trapano"}, {"lottoTipo", "S"}});
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8000000000001"}});
        // The barcode is known but no article 99999 is stored, so a scan of it gets as far as the
        // barcode row and no further.
        company.insert("Barcodes", {{"codiceArticolo", "99999"}, {"barcode", "8000000099999"}});
        company.insert("Lotti",
                       {{"articolo", "00010"}, {"codice", "LOT-A"}, {"scadenza", "2025-01-31 00:00:00"}});
        company.insert("Lotti", {{"articolo", "00010"}, {"codice", "LOT-B"}});
        company.insert("Lotti", {{"articolo", "00020"}, {"codice", "SER-1"}});
        storeVerifica("V1");
        storeLine("V1", "L1", {{"articolo", "00001"}, {"quantita", 2}});
        // The 5 expected here are split over the lots below, 3 of LOT-A and 2 of LOT-B, so the
        // total can be right while the lots are not.
        storeLine("V1", "L2", {{"articolo", "00010"}, {"quantita", 5}});
        storeLotto("L2", "LA", "LOT-A", 3);
        storeLotto("L2", "LB", "LOT-B", 2);
        storeLine("V1", "L3", {{"articolo", "00020"}, {"quantita", 1}});
        storeLotto("L3", "S1", "SER-1", 1);
        // Sounds are recorded by name instead of played. The player refers to this fixture, so it
        // must be taken out again before the fixture is destroyed.
        Sounds::setPlayer([this](const QString& asset) { sounds << asset; });
    }
    void TearDown() override { Sounds::setPlayer({}); }

    // A scan in quick mode, as the detail screen handles it: the line counts one more and so does the
    // scanned lot.
    std::optional<VerificheDocDetail> scanQuick(const QString& code) {
        // The header is read anew for each scan, so what the previous one stored is what this one
        // starts from.
        VerificheDoc header = verifica("V1");
        auto line = waitForTask(header.postBarcode(context, code, std::nullopt, true));
        // Posting raises the line's count but leaves the lot to the caller. Without this step the
        // line would reach its total while its lots stayed at zero.
        if (line && line->lottoScanned)
            waitForTask(VerificheDocLotti::addLottoAutomatico(*line, line->lottoScannedCodice,
                                                              line->lottoScannedScadenza, &context));
        return line;
    }

    // Reads the table directly, so it sees what was stored and not what an object in memory holds.
    // The -1 can't be mistaken for a count.
    double lotCounted(const QString& guid) {
        for (const QVariantMap& row : company.rows("VerificheDocLotti"))
            if (row.value("guid") == guid)
                return row.value("qtaRilevata").toDouble();
        ADD_FAILURE() << "no lot " << guid.toStdString();
        return -1;
    }

    ScriptedViewContext context;
    QStringList sounds;
};
} // namespace

TEST_F(VerificheDocScanTest, QuickScansBringTheLinesToTheirStates) {
    struct Step {
        const char* code;
        const char* line; // "" for a line made by the scan
        const char* stato;
        double qtaRilevata;
        bool notFoundSound;
    };
    // The order matters, since each step adds to the counts left by the ones before. L1 expects 2
    // and goes from B at 1 to V at 2, then back to B at 3, because too many is as much a mismatch
    // as too few. L2 reaches its 5 with LOT-A at 2 of 3 and LOT-B at 3 of 2, hence C instead of V.
    const Step steps[] = {
        {"8000000000001", "L1", "B", 1, false}, // partial
        {"8000000000001", "L1", "V", 2, false}, // verified
        {"1", "L1", "B", 3, false},             // a short code is the article code without zeros
        {"LOT-A", "L2", "B", 1, false},
        {"LOT-A", "L2", "B", 2, false},
        {"LOT-B", "L2", "B", 3, false},
        {"LOT-B", "L2", "B", 4, false},
        {"LOT-B", "L2", "C", 5, false},       // total as expected, LOT-A 2 of 3
        {"00002", "", "E", 1, false},         // an article outside the verification
        {"ZZZ-999", "", "E", 1, true},        // nothing matches
        {"8000000099999", "", "E", 1, false}, // a barcode row whose article is missing
        {"000010", "", "E", 1, true},         // six characters are not an article code
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.code);
        sounds.clear();
        const auto line = scanQuick(step.code);
        ASSERT_TRUE(line.has_value());
        // An empty text has the terminator as its first character and takes the other branch. The
        // guid of a line just made can't be known in advance, so its expected quantity of 0
        // identifies it.
        if (*step.line)
            EXPECT_EQ(line->guid, step.line);
        else
            EXPECT_EQ(line->quantita, 0);
        EXPECT_EQ(VerificheDocDetail::statoValue(line->stato), step.stato);
        EXPECT_EQ(line->qtaRilevata, step.qtaRilevata);
        EXPECT_EQ(sounds.contains("mp3/NotFound.mp3"), step.notFoundSound);
        // The line keeps the code as it was scanned, even a short one such as 1 that was matched
        // as 00001.
        EXPECT_EQ(line->barcode, step.code);
    }
    EXPECT_EQ(lotCounted("LA"), 2);
    EXPECT_EQ(lotCounted("LB"), 3);
    // Each of the four codes outside the verification gets a line of its own, added to the three
    // stored at the start.
    EXPECT_EQ(company.count("VerificheDocDetail"), 3 + 4);
    EXPECT_TRUE(context.errorDialogs.isEmpty());
}

TEST_F(VerificheDocScanTest, ALineMadeByAScanIsStoredAsExtraWithItsArticle) {
    scanQuick("00002");
    const auto rows = company.rows("VerificheDocDetail");
    const auto extra = std::find_if(rows.begin(), rows.end(),
                                    [](const QVariantMap& row) { return row.value("articolo") == "00002"; });
    ASSERT_NE(extra, rows.end());
    EXPECT_EQ(extra->value("stato"), "E");
    EXPECT_EQ(extra->value("guidVer"), "V1");
    EXPECT_EQ(extra->value("qtaRilevata").toDouble(), 1);
    EXPECT_FALSE(extra->value("guid").toString().isEmpty());
}

TEST_F(VerificheDocScanTest, ASerialScannedTwiceCountsOnce) {
    scanQuick("SER-1");
    // The first scan brings the serial to 1 of 1. The second would make it 2, but a serial stands
    // for one piece, so line and lot are held at 1 and the user is told. The line therefore stays
    // V instead of falling to B as too many.
    const auto again = scanQuick("SER-1");

    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->guid, "L3");
    EXPECT_EQ(again->qtaRilevata, 1);
    EXPECT_EQ(VerificheDocDetail::statoValue(again->stato), "V");
    EXPECT_EQ(lotCounted("S1"), 1);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Quantità forzata a 1");
}

TEST_F(VerificheDocScanTest, ALotScanMarksTheLineWithTheLotAndItsExpiry) {
    VerificheDoc header = verifica("V1");
    // Outside quick mode the line comes back marked with the lot but not counted, so qtaRilevata
    // is still 0 and the quantity is left to the caller. The expiry comes from the article's lot
    // record, since the verification's own lot was stored without one.
    const auto line = waitForTask(header.postBarcode(context, "LOT-A", std::nullopt, false));

    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->guid, "L2");
    EXPECT_TRUE(line->lottoScanned);
    EXPECT_EQ(line->lottoScannedCodice, "LOT-A");
    ASSERT_TRUE(line->lottoScannedScadenza.has_value());
    EXPECT_EQ(*line->lottoScannedScadenza, OVDateTime::local(2025, 1, 31));
    EXPECT_EQ(line->qtaRilevata, 0);
    EXPECT_EQ(line->articoloDescr, "Farina");
    EXPECT_EQ(line->articoloBarcode, "8000000000100");
}

TEST_F(VerificheDocScanTest, WithoutLotManagementALotCodeFindsNothing) {
    // Lot codes are no longer looked up, so LOT-A is treated like any unmatched text: a line
    // without an article, state E and the warning sound.
    loadDocParams({}, {{"gestioneLotti", 0}});
    const auto line = scanQuick("LOT-A");

    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(VerificheDocDetail::statoValue(line->stato), "E");
    EXPECT_TRUE(line->articolo.isNull());
    EXPECT_FALSE(line->lottoScanned);
    EXPECT_EQ(sounds, QStringList{"mp3/NotFound.mp3"});
}

TEST_F(VerificheDocScanTest, AProductOutsideTheVerificationIsRefusedWhenTheRightAsksIt) {
    // The first map holds the user's rights, the second the company's parameters. Article 00002
    // exists, yet with this right it is refused with a dialog and no extra line is stored, where
    // the same scan otherwise makes one.
    loadDocParams({{"verifiche_doc", true}, {"verifiche_doc_check_articolo_in_verifica", true}},
                  {{"gestioneLotti", -1}});
    VerificheDoc header = verifica("V1");

    const auto line = waitForTask(header.postBarcode(context, "00002", std::nullopt, true));

    EXPECT_FALSE(line.has_value());
    EXPECT_EQ(context.errorDialogs, QStringList{"Prodotto non presente nella verifica\n00002"});
    EXPECT_EQ(company.count("VerificheDocDetail"), 3);
}

TEST_F(VerificheDocScanTest, APickedArticleCountsOnItsLineUnderItsDefaultBarcode) {
    VerificheDoc header = verifica("V1");
    const auto articolo = waitForTask(Articoli::findByCodice("00010"));

    // With an article picked there is no code to keep, so the line takes the article's default
    // barcode.
    const auto line = waitForTask(header.postBarcode(context, QString(), articolo, true));

    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->guid, "L2");
    EXPECT_EQ(line->barcode, "8000000000100");
    EXPECT_EQ(line->qtaRilevata, 1);
    // A blank code without a picked article leaves nothing to post, and no line is returned.
    EXPECT_FALSE(waitForTask(header.postBarcode(context, "  ", std::nullopt, true)).has_value());
}

TEST_F(VerificheDocScanTest, TheStateFollowsTheCountedQuantity) {
    struct Case {
        const char* line;
        double qtaRilevata;
        const char* stato;
    };
    storeLine("V1", "L0", {{"quantita", 0}});
    storeLine("V1", "LE", {{"quantita", 0}, {"stato", "E"}});
    // L2 at 5 matches its total, but its lots are uncounted, so it gets C; at 6 the total itself
    // is wrong and it gets B. L1 has no lots to disagree, so 2 of 2 is enough for V.
    const Case cases[] = {
        {"L2", 5, "C"}, // LOT-A counted 0 of 3
        {"L2", 6, "B"},   {"L2", 0, "A"}, {"L1", 2, "V"},
        {"L1", 1.5, "B"}, {"L0", 0, "V"}, // nothing expected, nothing counted
        {"LE", 3, "E"},                   // an extra line keeps its state
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.qtaRilevata));
        VerificheDocDetail detail = line("V1", c.line);
        waitForTask(detail.changeQtaRilevata(c.qtaRilevata));
        EXPECT_EQ(VerificheDocDetail::statoValue(detail.stato), c.stato);
    }
}

TEST_F(VerificheDocScanTest, MatchingLotsMakeALineWithLotsVerified) {
    // Brings LOT-A to 3 of 3 and LOT-B to 2 of 2, so the same count of 5 that gives C with
    // uncounted lots now gives V.
    company.db().execute("UPDATE VerificheDocLotti SET qtaRilevata = quantita");
    VerificheDocDetail detail = line("V1", "L2");
    waitForTask(detail.changeQtaRilevata(5));
    EXPECT_EQ(detail.stato, VerificheDocDetailStato::VERIFICATO);
}
