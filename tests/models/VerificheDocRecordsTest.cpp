/*
 * Checks how verification headers and lines are read, written, listed and searched, without any
 * scanning or server traffic. The encoding tests build objects from maps and compare the two
 * output forms: the stored row, with local times and -1 flags, and the server form, with UTC times
 * and real booleans. The listing tests store rows and compare the guids in the order they come
 * back, so filters and sorting are checked together.
 */
#include "models/VerificheDoc.h"

#include "VerificheDocFixture.h"
#include "models/Vettori.h"
#include "support/WaitForTask.h"

#include <QUuid>

namespace {
class VerificheDocRecordsTest : public VerificheDocFixture {
protected:
    // Returns guids in query order, so a comparison with a list checks the sorting as well as the
    // filter.
    QStringList listed(const QVariantMap& filters, const QString& search = QString()) {
        QStringList guids;
        for (const VerificheDoc& verifica : waitForTask(VerificheDoc::findModels(search, filters, 50, 0)))
            guids << verifica.guid;
        return guids;
    }

    QStringList searched(const QString& text) {
        return lineGuids(waitForTask(VerificheDocDetail::findModels("V1", text)));
    }
};
} // namespace

TEST_F(VerificheDocRecordsTest, StateLettersReadAndWriteBack) {
    // A letter that is not known, an empty one and a missing one all read as N, so writing such a
    // header back changes its letter. Lines do the same with A as their fallback.
    const std::pair<const char*, const char*> headers[] = {{"N", "N"}, {"O", "O"}, {"P", "P"},
                                                           {"R", "R"}, {"X", "N"}, {"", "N"}};
    for (const auto& [read, written] : headers)
        EXPECT_EQ(VerificheDoc::fromJson({{"stato", read}}).toMap().value("stato"), written) << read;
    EXPECT_EQ(VerificheDoc::fromJson({}).toMap().value("stato"), "N");

    const std::pair<const char*, const char*> lines[] = {{"A", "A"}, {"B", "B"}, {"C", "C"}, {"V", "V"},
                                                         {"D", "D"}, {"E", "E"}, {"Q", "A"}};
    for (const auto& [read, written] : lines)
        EXPECT_EQ(VerificheDocDetail::fromJson({{"stato", read}}).toMap().value("stato"), written) << read;
    EXPECT_EQ(VerificheDoc::statoText(VerificheDocStato::IN_VERIFICA), "VerificheDocStato.IN_VERIFICA");
    EXPECT_EQ(VerificheDocDetail::statoText(VerificheDocDetailStato::EXTRA), "VerificheDocDetailStato.EXTRA");
}

TEST_F(VerificheDocRecordsTest, HeaderEncodings) {
    // Values arrive in loose types: the text "3" becomes the number 3 and the number 12345 a text.
    // Null turns into 0 for numeroDoc and an empty text for ragSociale, but idDoc stays without a
    // value, so an unlinked verification differs from one linked to document 0.
    const VerificheDoc verifica = VerificheDoc::newFromJson({{"guid", "G1"},
                                                             {"stato", "O"},
                                                             {"dataDoc", "2024-03-15T09:00:00Z"},
                                                             {"colli", "3"},
                                                             {"shippingId", 12345},
                                                             {"numeroDoc", QVariant()},
                                                             {"ragSociale", QVariant()},
                                                             {"idDoc", QVariant()},
                                                             {"vettoreDescr", "Corriere"}});
    EXPECT_TRUE(verifica.isNew());
    EXPECT_EQ(verifica.guid, "G1");
    EXPECT_EQ(verifica.colli, 3);
    EXPECT_EQ(verifica.shippingId, "12345");
    EXPECT_EQ(verifica.numeroDoc, 0);
    EXPECT_EQ(verifica.ragSociale, "");
    EXPECT_FALSE(verifica.idDoc.has_value());

    const QVariantMap row = verifica.toMap();
    EXPECT_EQ(row.value("dataDoc").toString().size(), 19);
    // The carrier's description is not a column of the header, so writing it to the row would name
    // a field the table lacks. It appears when the second argument asks for it.
    EXPECT_FALSE(row.contains("vettoreDescr"));
    EXPECT_TRUE(row.value("idDoc").isNull());
    EXPECT_FALSE(verifica.toMap(true).contains("vettoreDescr"));
    EXPECT_EQ(verifica.toMap(true).value("dataDoc"), "2024-03-15T09:00:00.000Z");
    EXPECT_EQ(verifica.toMap(false, true).value("vettoreDescr"), "Corriere");

    VerificheDoc copy("G2");
    // The copy starts with another guid and a cleared new flag. Copying takes over the guid and
    // the data but leaves the flag alone, so a header already stored is not inserted a second
    // time.
    copy.setIsNew(false);
    copy.copyFrom(verifica);
    EXPECT_EQ(copy.guid, "G1");
    EXPECT_FALSE(copy.isNew());
    // The comparison uses the form with descriptions, so a copy that dropped vettoreDescr would be
    // noticed.
    EXPECT_EQ(copy.toMap(false, true), verifica.toMap(false, true));

    // A default-constructed header already has a valid guid of its own; fromString would return a
    // null one for a malformed text.
    EXPECT_FALSE(QUuid::fromString(VerificheDoc().guid).isNull());
    EXPECT_FALSE(VerificheDoc::fromJson({{"guid", "G3"}}).isNew());
}

TEST_F(VerificheDocRecordsTest, LineEncodings) {
    // Read in the server's encoding, true is accepted for isConfezione and comes back out as -1
    // for the row and true for the server.
    const VerificheDocDetail fromApi = VerificheDocDetail::fromJson(
        {{"guid", QVariant()}, {"guidVer", "V1"}, {"isConfezione", true}, {"note", QVariant()}}, true);
    EXPECT_EQ(fromApi.guid, "");
    EXPECT_EQ(fromApi.note, "");
    EXPECT_TRUE(fromApi.isConfezione);
    EXPECT_EQ(fromApi.articoloLottoTipo, "N");
    EXPECT_EQ(fromApi.toMap().value("isConfezione"), -1);
    EXPECT_EQ(fromApi.toMap(true).value("isConfezione"), true);
    // A missing article stays null in the row instead of becoming an empty code; toString then
    // falls back to its "not found" text.
    EXPECT_TRUE(fromApi.toMap().value("articolo").isNull());
    EXPECT_FALSE(fromApi.toMap().contains("articoloDescr"));
    EXPECT_EQ(fromApi.toString(), "<Articolo non trovato>");
    // In the stored encoding a 1 does not read as true.
    EXPECT_FALSE(VerificheDocDetail::fromJson({{"isConfezione", 1}}).isConfezione);
}

TEST_F(VerificheDocRecordsTest, TheListShowsTheChosenStatesOnly) {
    storeVerifica("N1", {{"stato", "N"}});
    storeVerifica("O1", {{"stato", "O"}, {"ragSociale", "Bianchi Spa"}});
    storeVerifica("P1", {{"stato", "P"}, {"sentAt", "2024-03-01 10:00:00"}});
    storeVerifica("P2", {{"stato", "P"}, {"sentAt", "2024-03-02 10:00:00"}});
    storeVerifica("R1", {{"stato", "R"}});

    // Without a chosen state the list is empty, not complete.
    EXPECT_EQ(listed({}), QStringList());
    // States come in the order O, P, R. Within P the later sentAt is first, so P2 of 2 March
    // precedes P1 of 1 March.
    EXPECT_EQ(listed({{"stato_O", true}, {"stato_P", true}, {"stato_R", true}}),
              (QStringList{"O1", "P2", "P1", "R1"}));
    // The search ignores case: "bianchi" finds "Bianchi Spa", and R1 drops out although its state
    // is chosen.
    EXPECT_EQ(listed({{"stato_O", true}, {"stato_R", true}}, "bianchi"), QStringList{"O1"});

    auto provider = VerificheDoc::createProvider();
    QStringList shown;
    for (const VerificheDoc& verifica : firstPage(*provider))
        shown << verifica.guid;
    // The provider starts with its own default filter, which of these five headers lets through
    // the one in state O.
    EXPECT_EQ(shown, QStringList{"O1"});
}

TEST_F(VerificheDocRecordsTest, LineSearchByPaddedCodeDescriptionOrStructuredCode) {
    addArticolo("00012", {{"descrizione", "Vite"}});
    addArticolo("ABCDEF", {{"descrizione", "Dado"}});
    addArticolo("00013", {{"descrizione", "Rondella ABCDEF"}});
    addArticolo("00014", {{"descrizione", "Chiodo"}, {"codStrutturato", "X-ABCDEF"}});
    storeVerifica("V1");
    storeLine("V1", "L12", {{"articolo", "00012"}});
    storeLine("V1", "LAB", {{"articolo", "ABCDEF"}});
    storeLine("V1", "L13", {{"articolo", "00013"}});
    storeLine("V1", "L14", {{"articolo", "00014"}});

    // A short number is padded with zeros to a five-character article code, so 12 finds 00012.
    EXPECT_EQ(searched("12"), QStringList{"L12"});
    // Spaces around the text are dropped. LAB matches by code, L13 by description and L14 by
    // structured code, and the result follows the descriptions Chiodo, Dado, Rondella rather than
    // the kind of match.
    EXPECT_EQ(searched(" ABCDEF "), (QStringList{"L14", "LAB", "L13"}));
    EXPECT_EQ(searched("").size(), 4);
}

TEST_F(VerificheDocRecordsTest, LinesSortByStateThenPositionThenDescription) {
    company.insert("PosizioniArt", {{"codice", "P1"}, {"descrizione", "scaffale B"}});
    company.insert("PosizioniArt", {{"codice", "P2"}, {"descrizione", "Scaffale A"}});
    addArticolo("00031", {{"descrizione", "Alfa"}, {"posizione", "P1"}});
    addArticolo("00032", {{"descrizione", "Beta"}, {"posizione", "P2"}});
    addArticolo("00033", {{"descrizione", "Gamma"}});
    storeVerifica("V1");
    storeLine("V1", "LV", {{"articolo", "00031"}, {"stato", "V"}});
    storeLine("V1", "LE", {{"articolo", "00031"}, {"stato", "E"}});
    storeLine("V1", "LA1", {{"articolo", "00031"}});
    storeLine("V1", "LA2", {{"articolo", "00032"}});
    storeLine("V1", "LA3", {{"articolo", "00033"}});
    storeLine("V1", "LB", {{"stato", "B"}});

    // States come in the order A, B, E, V. Within A, the descriptions Alfa, Beta, Gamma decide as
    // long as sorting by position is off.
    EXPECT_EQ(searched(""), (QStringList{"LA1", "LA2", "LA3", "LB", "LE", "LV"}));

    loadDocParams({}, {{"verificheDoc_SortByPosition", -1}});
    // With the parameter on, position comes before description: LA3 has none and leads, then
    // Scaffale A, then scaffale B. The state still ranks above the position.
    const QStringList byPosition{"LA3", "LA2", "LA1", "LB", "LE", "LV"};
    EXPECT_EQ(searched(""), byPosition);

    auto provider = VerificheDocDetail::createProvider({{"verificheDoc", "V1"}});
    ASSERT_EQ(lineGuids(firstPage(*provider)), byPosition);
    // The change is made on the loaded item, and reorder has to apply the query's order to the
    // items in memory. LA3 moves to the V group, where its missing position puts it ahead of LV.
    provider->items().at(0)->stato = VerificheDocDetailStato::VERIFICATO;
    VerificheDocDetail::reorder(*provider);
    EXPECT_EQ(lineGuids(values<VerificheDocDetail>(provider->items())),
              (QStringList{"LA2", "LA1", "LB", "LE", "LA3", "LV"}));
}

TEST_F(VerificheDocRecordsTest, LookupByDocumentIdNeedsAnId) {
    storeVerifica("V1", {{"idDoc", 7}});
    // A missing id and an id of 0 both mean "no document", so neither may match a verification
    // that has no link.
    EXPECT_FALSE(waitForTask(VerificheDoc::findByIdDoc(std::nullopt)).has_value());
    EXPECT_FALSE(waitForTask(VerificheDoc::findByIdDoc(0)).has_value());
    EXPECT_EQ(waitForTask(VerificheDoc::findByIdDoc(7))->guid, "V1");
    EXPECT_TRUE(waitForTask(VerificheDoc::isLinkedToDoc(7)));
    EXPECT_FALSE(waitForTask(VerificheDoc::isLinkedToDoc(8)));
}

TEST_F(VerificheDocRecordsTest, TextsAndShippingData) {
    company.insert("Vettori", {{"codice", "V01"}, {"descrizione", "Corriere Uno"}});
    storeVerifica("V1", {{"vettore", "V01"}});
    VerificheDoc verifica = this->verifica("V1");
    // The description is looked up through the carrier's code when the header is read; the stored
    // row holds the code alone.
    EXPECT_EQ(verifica.vettoreDescr, "Corriere Uno");
    EXPECT_EQ(verifica.toString(), "Documento di trasporto n° 12 del 15/03/2024");

    Vettori same;
    same.codice = "V01";
    same.descrizione = "Altro nome";
    // Choosing the carrier already set is no change: the result is false and the description
    // stays, even though the one passed in differs. Passing no carrier clears code and
    // description, and returns false too.
    EXPECT_FALSE(verifica.changeVettore(same));
    EXPECT_EQ(verifica.vettoreDescr, "Corriere Uno");
    EXPECT_FALSE(verifica.changeVettore(std::nullopt));
    EXPECT_EQ(verifica.vettore, "");
    EXPECT_EQ(verifica.vettoreDescr, "");
    EXPECT_FALSE(verifica.haveShippingId());
}
