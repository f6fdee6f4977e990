/*
 * Follows a verification through its life against a fake server: taken onto the device, counted,
 * sent back or cancelled, and kept in step with a linked document. A take fetches the data, stores
 * header, lines and lots, and confirms to the server; a send builds a payload from the stored
 * rows, posts it and records the outcome. The tests compare three places, the device's tables, the
 * server's record of requests and the messages shown, because a failed step must leave them in
 * agreement. Answers to confirmation dialogs are scripted beforehand, in the order they are asked.
 */
#include "models/VerificheDoc.h"

#include "VerificheDocFixture.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/EventBus.h"
#include "core/ScopedTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/VerificheDocSync.h"
#include "models/VerificheDocTake.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {
// Builds one verification as the server would deliver it, with guids derived from the given one so
// that several can be stored side by side. Both lots belong to the second line, and B is listed
// before A. The second line comes without a state, and serialeDoc is the key under which the
// drafting tests look up the original document.
QJsonObject serverVerifica(const QString& guid) {
    const QJsonObject header{{"guid", guid},
                             {"stato", "N"},
                             {"tipoDoc", "DT"},
                             {"tipoDocDescr", "Documento di trasporto"},
                             {"dataDoc", "2024-03-15T00:00:00Z"},
                             {"numeroDoc", 12},
                             {"ragSociale", "Rossi Srl"},
                             {"createdAt", "2024-03-14T08:00:00Z"},
                             {"serialeDoc", "S-" + guid}};
    const QJsonArray detail{
        QJsonObject{{"guid", guid + "-D1"}, {"articolo", "00001"}, {"quantita", 2}, {"stato", "A"}},
        QJsonObject{{"guid", guid + "-D2"}, {"articolo", "00002"}, {"quantita", 3}, {"isConfezione", true}}};
    const QJsonArray lotti{
        QJsonObject{
            {"guid", guid + "-L1"}, {"guidDetail", guid + "-D2"}, {"lottoSeriale", "B"}, {"quantita", 2}},
        QJsonObject{
            {"guid", guid + "-L2"}, {"guidDetail", guid + "-D2"}, {"lottoSeriale", "A"}, {"quantita", 1}}};
    return {{"verifica", header}, {"detail", detail}, {"lotti", lotti}};
}

class VerificheDocWorkflowTest : public VerificheDocFixture {
protected:
    // One figure for all three tables: 0 means that neither a header nor an orphaned line or lot
    // is left behind.
    int stored() {
        return company.count("VerificheDoc") + company.count("VerificheDocDetail") +
               company.count("VerificheDocLotti");
    }

    QList<VerificheDoc> offered() { return waitForTask(VerificheDocTake::findModels(QString(), {}, -1, -1)); }

    // Reads the line from the database each time, so it shows the stored state and not that of an
    // object held by the test.
    QString stato(const QString& guidVer, const QString& guid) {
        return VerificheDocDetail::statoValue(line(guidVer, guid).stato);
    }

    FakeErpServer server;
    // The company keeps using the server it is given, so the server has to be declared first:
    // members are built in order and destroyed in reverse.
    ErpTestCompany erp{server};
    ScriptedViewContext context;
};
} // namespace

TEST_F(VerificheDocWorkflowTest, ATakeStoresHeaderLinesAndLotsAndConfirmsIt) {
    server.verifiche.insert("G1", serverVerifica("G1"));

    const auto taken = waitForTask(VerificheDocTake::importVerifica("G1"));

    ASSERT_TRUE(taken.has_value());
    EXPECT_FALSE(taken->isNew());
    // The server delivers state N; being taken turns it into IN_VERIFICA and sets takeAt.
    EXPECT_EQ(taken->stato, VerificheDocStato::IN_VERIFICA);
    EXPECT_TRUE(taken->takeAt.has_value());
    EXPECT_EQ(taken->ragSociale, "Rossi Srl");
    EXPECT_EQ(company.count("VerificheDoc"), 1);
    EXPECT_EQ(lineGuids(waitForTask(taken->fetchRows())), (QStringList{"G1-D1", "G1-D2"}));
    EXPECT_TRUE(line("G1", "G1-D2").isConfezione);
    EXPECT_EQ(company.count("VerificheDocLotti"), 2);
    EXPECT_TRUE(server.verificheTaken.contains("G1"));
    const auto confirmations = server.requestsAt("/verifichedoc/take");
    // Fetching and confirming go to the same address. The last request is the confirmation, and
    // its takeAt tells it from the fetch.
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_FALSE(confirmations.back().query.queryItemValue("takeAt").isEmpty());
}

// The variants whose takes become draft documents, each with the type the draft gets.
class DraftedTakeTest : public VerificheDocWorkflowTest,
                        public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    void SetUp() override {
        VerificheDocWorkflowTest::SetUp();
        {
            // The inner block matters: QSettings writes its changes to the file at the latest when
            // destroyed, and the variants are to be read from that file afterwards.
            QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("deployment/") + GetParam().first, "123456");
        }
        CustomerVariants::resetForTests();
        // The company gets the same value as the one under the variant's key, and the parameters
        // are opened again because the row was changed beneath them. This is what makes the
        // company count as the variant under test.
        company.db().execute("UPDATE Params SET matricola = '123456'");
        ASSERT_TRUE(waitForTask(Params::openParams()));
        // Both draft types are registered for either variant, so the type a draft gets depends on
        // the variant and not on which types happen to exist.
        for (const auto& [codice, descrizione] :
             {std::pair{"DT", "Documento di trasporto"}, {"SC", "Scontrino"}})
            company.insert("TipiDoc",
                           {{"codice", codice}, {"descrizione", descrizione}, {"causaleMag", "VEN"}});
    }
    void TearDown() override {
        // The key is removed through a temporary that is destroyed, and so written out, at the end
        // of the statement. The reset after it then drops the variant, so later tests do not run
        // as this customer.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
            .remove(QStringLiteral("deployment/") + GetParam().first);
        CustomerVariants::resetForTests();
        VerificheDocWorkflowTest::TearDown();
    }

    // A finished document: confirmed, numbered 31 and of type FT. A draft made from it has to
    // differ in all three, which keeps a plain copy from passing.
    static QJsonObject serverDocument() {
        const QJsonArray rows{QJsonObject{{"idDoc", 900},
                                          {"articolo", "00001"},
                                          {"descrizione", "Articolo uno"},
                                          {"quantita", 2},
                                          {"prezzo", 10},
                                          {"codiceIVA", "22"}}};
        return {{"id", 900},
                {"guid", "SERVER-DOC"},
                {"tipoDoc", "FT"},
                {"dataDoc", "2024-03-15T09:00:00Z"},
                {"serieDoc", "A"},
                {"numeroDoc", 31},
                {"clienteFornitoreKey", "C00001"},
                {"causaleMag", "VEN"},
                {"flagConfermato", true},
                {"rows", rows}};
    }
};

TEST_P(DraftedTakeTest, ATakeBecomesADraftDocumentLinkedToTheVerification) {
    server.verifiche.insert("G1", serverVerifica("G1"));
    // The key is the header's serialeDoc, "S-" followed by the guid.
    server.documents.insert("S-G1", serverDocument());

    const auto taken = waitForTask(VerificheDocTake::importVerifica("G1"));

    ASSERT_TRUE(taken.has_value());
    ASSERT_TRUE(taken->idDoc.has_value());
    const auto doc = waitForTask(DocT::findById(*taken->idDoc));
    ASSERT_TRUE(doc.has_value());
    // Type, number and confirmation are reset for the draft, while the stock reason is kept and
    // the server document's guid is remembered in sourceGuid.
    EXPECT_EQ(doc->tipoDoc, GetParam().second);
    EXPECT_EQ(doc->causaleMag, "VEN");
    EXPECT_EQ(doc->numeroDoc, 0);
    EXPECT_FALSE(doc->flagConfermato);
    EXPECT_EQ(doc->sourceGuid, "SERVER-DOC");
    EXPECT_EQ(company.count("DocR"), 1);
    // The verification takes over the draft's type and number, so its own 12 becomes 0 and the two
    // stay recognisable as a pair.
    EXPECT_EQ(taken->tipoDoc, GetParam().second);
    EXPECT_EQ(taken->numeroDoc, 0);
    EXPECT_TRUE(server.verificheTaken.contains("G1"));
}

TEST_P(DraftedTakeTest, AVerificationWithoutItsDocumentIsNeitherStoredNorConfirmed) {
    QJsonObject withoutSerial = serverVerifica("G1");
    // toObject returns a copy, so the changed header has to be put back into the outer object.
    QJsonObject header = withoutSerial["verifica"].toObject();
    header.remove("serialeDoc");
    withoutSerial["verifica"] = header;
    server.verifiche.insert("G1", withoutSerial);
    server.verifiche.insert("G2", serverVerifica("G2")); // its document is not on the server

    // G1 fails because it names no document, G2 because the one it names can't be fetched. Both
    // must end in a message for the user.
    for (const char* guid : {"G1", "G2"})
        EXPECT_THROW(waitForTask(VerificheDocTake::importVerifica(guid)), UserMessage);

    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(company.count("DocT") + company.count("DocR"), 0);
    // The confirmation comes after the document is in place. Had it been sent earlier, the server
    // would hold these as taken while the device has nothing.
    EXPECT_TRUE(server.verificheTaken.isEmpty());
}

// Runs every DraftedTakeTest once per pair: the settings key that selects the variant, and the
// type its drafts get.
INSTANTIATE_TEST_SUITE_P(Variants, DraftedTakeTest,
                         ::testing::Values(std::pair{"customerCodesMerivost", "DT"},
                                           std::pair{"customerCodesQuelvaro", "SC"}));

TEST_F(VerificheDocWorkflowTest, ARefusedConfirmationLeavesNothingOnTheDevice) {
    server.verifiche.insert("G1", serverVerifica("G1"));
    // The server delivers the data and then refuses the confirmation, so the failure comes at the
    // last step of the take, and whatever was written by then must be undone.
    server.verificheTakeRefused.insert("G1");
    context.confirmAnswers = {true};

    const auto taken = waitForTask(VerificheDocTake::take(context, offered().value(0)));

    // The page closes returning nothing.
    ASSERT_TRUE(taken.has_value());
    // The page's result is not empty, but it holds no verification, so it must not be read as a
    // selection.
    EXPECT_FALSE(VerificheDocTake::fromSelection(*taken).has_value());
    EXPECT_EQ(stored(), 0);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Si è verificato un errore");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Error);
    // The waiting indicator is closed on the failing path too; left open, it would block the
    // screen.
    EXPECT_EQ(context.waitingOpen, 0);
    // The same failure seen one level lower: importVerifica throws with its own message, whereas
    // take catches it and shows a general one.
    try {
        waitForTask(VerificheDocTake::importVerifica("G1"));
        ADD_FAILURE() << "the take did not fail";
    } catch (const UserMessage& e) {
        EXPECT_EQ(e.text(), "Si è verificato un problema durante la creazione della verifica locale");
    }
    EXPECT_EQ(stored(), 0);
}

TEST_F(VerificheDocWorkflowTest, ASingleTakeAsksAndTellsTheOutcome) {
    server.verifiche.insert("G1", serverVerifica("G1"));
    // The first take is declined and the second accepted. A single toast over both shows that
    // declining passes without a message.
    context.confirmAnswers = {false, true};

    EXPECT_FALSE(waitForTask(VerificheDocTake::take(context, offered().value(0))).has_value());
    EXPECT_EQ(stored(), 0);
    const auto taken = waitForTask(VerificheDocTake::take(context, offered().value(0)));

    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(VerificheDocTake::fromSelection(*taken)->guid, "G1");
    EXPECT_EQ(context.confirmations.value(0), "Sei sicuro di voler prelevare la verifica?");
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Verifica prelevata con successo");
}

TEST_F(VerificheDocWorkflowTest, AVerificationAlreadyOnTheDeviceIsNotTakenAgain) {
    server.verifiche.insert("G1", serverVerifica("G1"));
    // The local copy has another name than the server's, which reveals whether it was overwritten.
    storeVerifica("G1", {{"ragSociale", "Locale"}});

    const auto taken = waitForTask(VerificheDocTake::importVerifica("G1"));

    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->ragSociale, "Locale");
    // No request at all: the local copy is returned as it is, so counts already made can't be lost
    // to a second take. An empty guid gives nothing.
    EXPECT_TRUE(server.requestsAt("/verifichedoc/take").empty());
    EXPECT_FALSE(waitForTask(VerificheDocTake::importVerifica("")).has_value());
}

TEST_F(VerificheDocWorkflowTest, TakingAllCountsThemAndTheListReloads) {
    for (const char* guid : {"G1", "G2", "G3"})
        server.verifiche.insert(guid, serverVerifica(guid));
    context.confirmAnswers = {true, true};

    const auto count = waitForTask(VerificheDocTake::takeAll(context, offered()));

    EXPECT_EQ(count, 3);
    EXPECT_EQ(company.count("VerificheDoc"), 3);
    EXPECT_EQ(context.toasts.back().text, "Prelievo completato con successo: 3 verifiche prelevate");
    // A take of several has no single guid to return, so its count is turned into a selection with
    // the special multiGuid, on which the list reloads.
    EXPECT_EQ(VerificheDocTake::fromSelection(*count)->guid, VerificheDoc::multiGuid);
    EXPECT_FALSE(VerificheDocTake::fromSelection({}).has_value());

    // The three are on the device now, so nothing is left to take; the user gets a message of its
    // own instead of a success with 0.
    EXPECT_FALSE(waitForTask(VerificheDocTake::takeAll(context, offered())).has_value());
    EXPECT_EQ(context.toasts.back().text, "Nessuna verifica prelevabile");
}

TEST_F(VerificheDocWorkflowTest, TakingAllCountsOnlyTheTakesThatSucceeded) {
    for (const char* guid : {"G1", "G2", "G3"})
        server.verifiche.insert(guid, serverVerifica(guid));
    // The list is read before G2 is marked as taken, so G2 is still in it. That reproduces a page
    // opened before another device was quicker.
    const QList<VerificheDoc> listed = offered();
    // Taken meanwhile by another device: the server refuses it.
    server.verificheTaken.insert("G2");
    context.confirmAnswers = {true};

    const auto count = waitForTask(VerificheDocTake::takeAll(context, listed));

    // One refusal does not stop the run: G3 is still taken after G2 fails, and the count says 2
    // although three were listed.
    EXPECT_EQ(count, 2);
    EXPECT_EQ(company.count("VerificheDoc"), 2);
    EXPECT_EQ(context.toasts.back().text, "Prelievo completato con successo: 2 verifiche prelevate");
}

TEST_F(VerificheDocWorkflowTest, TheSendPayloadMatchesTheServersFormat) {
    // The expected times hold for this zone. Midnight on 15 March, at UTC+1, is 23:00 of the day
    // before, and midnight on 30 June, in summer time at UTC+2, is 22:00. Under the machine's own
    // zone the comparison would vary.
    const ScopedTimeZone rome("Europe/Rome");
    storeVerifica("V1", {{"takeAt", "2024-03-15 09:30:00"}, {"colli", 2}, {"pesoLordo", 12.5}});
    // The rows are stored out of order on purpose: the payload must list D1 before D2 and lot A
    // before lot B.
    storeLine("V1", "D2", {{"articolo", "00002"}, {"quantita", 3}, {"qtaRilevata", 3}, {"stato", "C"}});
    storeLine("V1", "D1", {{"articolo", "00001"}, {"quantita", 2}, {"barcode", "800"}, {"isConfezione", -1}});
    storeLotto("D2", "L1", "B", 2, 1);
    storeLotto("D2", "L2", "A", 1, 2);
    // The helper for lots has no argument for the expiry, so it is set afterwards. L1 stays
    // without one and must be sent as null.
    company.db().execute("UPDATE VerificheDocLotti SET scadenza = '2025-06-30 00:00:00' WHERE guid = 'L2'");

    const QVariantMap map = waitForTask(VerificheDocSync::mapForConfirm("V1"));

    const auto golden = QJsonDocument::fromJson(R"({
        "guid": "V1", "stato": "O", "tipoDoc": "DT", "tipoDocDescr": "Documento di trasporto",
        "dataDoc": "2024-03-14T23:00:00.000Z", "serieDoc": "", "numeroDoc": 12, "ragSociale": "Rossi Srl",
        "takeAt": "2024-03-15T08:30:00.000Z", "createdAt": null, "sentAt": null,
        "pesoLordo": 12.5, "volume": 0, "colli": 2, "noteInterne": "", "aspEsteriore": "",
        "aspEsterioreDescr": "", "vettore": "", "shippingId": null, "idDoc": null,
        "detail": [
            {"guid": "D1", "guidVer": "V1", "barcode": "800", "articolo": "00001", "note": "",
             "quantita": 2, "qtaRilevata": 0, "stato": "A", "isConfezione": true},
            {"guid": "D2", "guidVer": "V1", "barcode": null, "articolo": "00002", "note": "",
             "quantita": 3, "qtaRilevata": 3, "stato": "C", "isConfezione": false}
        ],
        "lotti": [
            {"guid": "L2", "guidDetail": "D2", "lottoSeriale": "A", "scadenza": "2025-06-29T22:00:00.000Z",
             "quantita": 1, "qtaRilevata": 2},
            {"guid": "L1", "guidDetail": "D2", "lottoSeriale": "B", "scadenza": null,
             "quantita": 2, "qtaRilevata": 1}
        ]
    })");
    // fromJson returns a null document on a syntax error, so a slip in the text above is reported
    // here and not as a puzzling difference.
    ASSERT_FALSE(golden.isNull());
    // Both sides go through QJsonObject, which keeps its keys sorted, so the order of fields in
    // the expected text is free. The order inside detail and lotti still counts.
    EXPECT_EQ(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson().toStdString(),
              golden.toJson().toStdString());

    storeVerifica("V2");
    const QVariantMap empty = waitForTask(VerificheDocSync::mapForConfirm("V2"));
    EXPECT_EQ(empty.value("lotti").toList().size(), 0);
    // A verification without lots sends an empty list and not a missing key. An unknown guid gives
    // an empty map, which is how the next step recognises that there is nothing to send.
    EXPECT_TRUE(empty.contains("lotti"));
    EXPECT_TRUE(waitForTask(VerificheDocSync::mapForConfirm("missing")).isEmpty());
}

TEST_F(VerificheDocWorkflowTest, SendingTurnsUnverifiedLinesIntoNotFoundAndRecordsTheOutcome) {
    server.verificheSentAt = "2024-03-16T10:00:00";
    storeVerifica("V1");
    storeLine("V1", "LV", {{"stato", "V"}});
    storeLine("V1", "LA", {{"stato", "A"}});
    storeLine("V1", "LB", {{"stato", "B"}});
    storeVerifica("V2");
    // The first send is declined, the second confirmed.
    context.confirmAnswers = {false, true};
    const auto v1 = std::make_shared<VerificheDoc>(verifica("V1"));

    EXPECT_FALSE(waitForTask(VerificheDocSync::send(context, v1)));
    // LA must still be A: turning lines into "not found" waits for the user's consent, or a
    // declined send would lose the difference between uncounted and missing.
    EXPECT_EQ(stato("V1", "LA"), "A");
    EXPECT_TRUE(server.requestsAt("/verifichedoc/send").empty());
    EXPECT_EQ(context.confirmations.value(0), "Non sono stati verificati tutti gli articoli. Confermi?");

    EXPECT_TRUE(waitForTask(VerificheDocSync::send(context, v1)));
    // Uncounted A becomes D, while LB was partly counted and keeps B.
    EXPECT_EQ(stato("V1", "LA"), "D");
    EXPECT_EQ(stato("V1", "LB"), "B");
    EXPECT_EQ(verifica("V1").stato, VerificheDocStato::CON_DIFFERENZE);
    EXPECT_EQ(verifica("V1").sentAt, OVDateTime::local(2024, 3, 16, 10));
    // The payload already contains D, so the lines are changed before it is built. They arrive as
    // B, D, V.
    const QJsonArray sentLines = server.verificheConfirmed.value("V1").value("detail").toArray();
    ASSERT_EQ(sentLines.size(), 3);
    EXPECT_EQ(sentLines[0].toObject().value("stato"), "B");
    EXPECT_EQ(sentLines[1].toObject().value("stato"), "D");
    EXPECT_EQ(context.toasts.back().text, "Verifica inviata con successo");

    const auto v2 = std::make_shared<VerificheDoc>(verifica("V2"));
    EXPECT_TRUE(waitForTask(VerificheDocSync::send(context, v2)));
    EXPECT_EQ(verifica("V2").stato, VerificheDocStato::VERIFICATO);
    // V2 has no lines, so it is sent without asking and the number of questions stays at the two
    // asked for V1.
    EXPECT_EQ(context.confirmations.size(), 2);
}

TEST_F(VerificheDocWorkflowTest, ARefusedSendLeavesTheVerificationBeingCounted) {
    // The text is the server's own, and it is passed on to the user unchanged.
    server.verificheSendRefusal = "Verifica già chiusa";
    storeVerifica("V1");
    storeLine("V1", "LV", {{"stato", "V"}});
    const auto v1 = std::make_shared<VerificheDoc>(verifica("V1"));

    EXPECT_FALSE(waitForTask(VerificheDocSync::send(context, v1)));

    // State and sentAt are untouched, so the verification can be counted further and sent again.
    EXPECT_EQ(verifica("V1").stato, VerificheDocStato::IN_VERIFICA);
    EXPECT_FALSE(verifica("V1").sentAt.has_value());
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Verifica già chiusa");
}

TEST_F(VerificheDocWorkflowTest, ALineCountedWhileTheSendWaitsKeepsTheVerificationToSend) {
    storeVerifica("V1");
    storeLine("V1", "LA", {{"quantita", 2}, {"qtaRilevata", 1}, {"stato", "B"}});
    const auto v1 = std::make_shared<VerificheDoc>(verifica("V1"));
    // The server receives requests but holds back its answers, which opens the gap between sending
    // and confirming that this test needs.
    server.setHoldingAnswers(true);

    auto sending = VerificheDocSync::send(context, v1);
    // The wait must come before the edit. Once the request has arrived, its payload is fixed with
    // 1 of 2 counted, so the change below can't slip into it.
    ASSERT_TRUE(processEventsUntil([this] { return !server.requestsAt("/verifichedoc/send").empty(); }));
    VerificheDocDetail counted = line("V1", "LA");
    counted.qtaRilevata = 2;
    counted.stato = VerificheDocDetailStato::VERIFICATO;
    ASSERT_TRUE(waitForTask(v1->postRow(counted)));
    server.releaseAnswers();

    // The server accepted the old count, but the rows have changed since. Recording the send now
    // would leave the second piece uncounted on the server, so the result is false and the user is
    // told.
    EXPECT_FALSE(waitForTask(std::move(sending)));
    EXPECT_EQ(verifica("V1").stato, VerificheDocStato::IN_VERIFICA);
    EXPECT_FALSE(verifica("V1").sentAt.has_value());
    ASSERT_FALSE(context.toasts.empty());
    EXPECT_EQ(context.toasts.back().text, VerificheDocSync::changedWhileSent);

    server.setHoldingAnswers(false);
    // The header is read again, and the new send carries what is stored now: 2 of 2 and state V.
    const auto again = std::make_shared<VerificheDoc>(verifica("V1"));
    EXPECT_TRUE(waitForTask(VerificheDocSync::send(context, again)));
    EXPECT_EQ(verifica("V1").stato, VerificheDocStato::VERIFICATO);
    const QJsonArray sentLines = server.verificheConfirmed.value("V1").value("detail").toArray();
    ASSERT_EQ(sentLines.size(), 1);
    EXPECT_EQ(sentLines[0].toObject().value("qtaRilevata"), 2);
    EXPECT_EQ(sentLines[0].toObject().value("stato"), "V");
}

TEST_F(VerificheDocWorkflowTest, AVerificationNotOnTheDeviceIsNotPosted) {
    const QVariantMap missing = waitForTask(VerificheDocSync::mapForConfirm("missing"));
    // The empty map stands for a verification not on the device. It is turned into an error result
    // before any request, so the server does not get an empty document.
    const auto result = waitForTask(VerificheDocSync::confirmVerificaDoc(missing));

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, "Verifica non presente sul dispositivo: impossibile inviarla");
    EXPECT_TRUE(server.requestsAt("/verifichedoc/send").empty());
}

TEST_F(VerificheDocWorkflowTest, ConfirmingDependsOnEveryLineBeingVerified) {
    storeVerifica("V1");
    // With no lines there is nothing unverified, so the answer is true. L2 makes it false below,
    // as an extra line does not count as verified.
    EXPECT_TRUE(waitForTask(VerificheDoc::isAllState("V1")));
    storeLine("V1", "L1", {{"stato", "V"}});
    storeLine("V1", "L2", {{"stato", "E"}});
    EXPECT_FALSE(waitForTask(VerificheDoc::isAllState("V1")));
    // Neither V nor E is the state counted when none is named.
    EXPECT_EQ(waitForTask(VerificheDoc::countDetailByState("V1")), 0);

    VerificheDoc v1 = verifica("V1");
    // A failed result passes through without changing the header, so the caller need not check it
    // first.
    waitForTask(v1.confirmSending(ApiSendVerificaDocResult(ApiCommandResult(false, "no"))));
    EXPECT_EQ(verifica("V1").stato, VerificheDocStato::IN_VERIFICA);
}

TEST_F(VerificheDocWorkflowTest, CancellingReleasesOnTheServerAndDeletesWithTheUnconfirmedDocument) {
    // Two documents that differ in confirmation: the draft exists for the verification and goes
    // with it, while the confirmed one stands on its own and must survive.
    DocT draft = documento();
    store(draft);
    DocT confirmed = documento();
    store(confirmed);
    storeRow(confirmed, "00001", 100, "22");
    recalc(confirmed);
    confirmed.flagConfermato = true;
    store(confirmed);
    storeVerifica("V1", {{"idDoc", draft.id}});
    storeLine("V1", "L1");
    storeLotto("L1", "T1", "A", 1);
    storeVerifica("V2", {{"idDoc", confirmed.id}});
    // Both are marked as taken on the server, so the empty set checked later proves that they were
    // released there.
    server.verificheTaken = {"V1", "V2"};

    EXPECT_TRUE(waitForTask(VerificheDocSync::cancel(context, verifica("V1"))));
    EXPECT_TRUE(waitForTask(VerificheDocSync::cancel(context, verifica("V2"))));

    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(server.verificheTaken.isEmpty());
    EXPECT_FALSE(waitForTask(DocT::findById(draft.id)).has_value());
    EXPECT_TRUE(waitForTask(DocT::findById(confirmed.id)).has_value());
}

TEST_F(VerificheDocWorkflowTest, ALinkedVerificationFollowsItsDocument) {
    DocT doc = documento();
    doc.numeroDoc = 44;
    store(doc);
    storeVerifica("V1", {{"idDoc", doc.id}, {"ragSociale", "Vecchio"}});
    // The document is read back so that looked-up values such as the customer's description are
    // filled in, as they would be for a document opened from the list.
    const DocT read = reread(doc);

    {
        const auto db = OVMDatabase::dbEx();
        // The update runs in the caller's transaction, so it can succeed or fail together with the
        // document. It takes effect with the commit, and the block closes the transaction before
        // the header is read again.
        auto transaction = db->beginTransaction();
        waitForTask(VerificheDoc::updateFromDoc(&read, *transaction));
        transaction->commit();
    }
    const VerificheDoc updated = verifica("V1");
    EXPECT_EQ(updated.tipoDoc, "FT");
    EXPECT_EQ(updated.tipoDocDescr, "Fattura");
    EXPECT_EQ(updated.numeroDoc, 44);
    EXPECT_EQ(updated.dataDoc, doc.dataDoc);
    EXPECT_EQ(updated.ragSociale, read.clienteFornitoreDescrizione);
    // Guards the comparison above, which two empty names would also satisfy.
    EXPECT_FALSE(read.clienteFornitoreDescrizione.isEmpty());

    {
        const auto db = OVMDatabase::dbEx();
        auto transaction = db->beginTransaction();
        // Works by the document's id, so the caller needs no knowledge of which verification is
        // linked, if there is one.
        waitForTask(VerificheDoc::deleteLinkedToDoc(doc.id, *transaction));
        transaction->commit();
    }
    EXPECT_EQ(company.count("VerificheDoc"), 0);
}

TEST_F(VerificheDocWorkflowTest, SavingTheDocumentUpdatesItsVerificationAndConfirmingItRemovesIt) {
    DocT doc = documento();
    store(doc);
    storeVerifica("V1", {{"idDoc", doc.id}, {"ragSociale", "Vecchio"}});
    storeRow(doc, "00001", 100, "22");
    DocT read = reread(doc);
    read.numeroDoc = 45;

    // No call names the verification: storing the document is enough to bring number and name over
    // to it.
    store(read);
    const VerificheDoc updated = verifica("V1");
    EXPECT_EQ(updated.numeroDoc, 45);
    EXPECT_EQ(updated.ragSociale, read.clienteFornitoreDescrizione);

    recalc(read);
    // Once confirmed, the document is final and there is nothing left to verify against it, so
    // storing it removes the verification.
    read.flagConfermato = true;
    store(read);
    EXPECT_EQ(company.count("VerificheDoc"), 0);
}

TEST_F(VerificheDocWorkflowTest, ALineDeclaredNotFoundIsStoredAndAnnounced) {
    storeVerifica("V1");
    // Two pieces were already counted. Declaring the line not found has to discard them as well as
    // set the state.
    storeLine("V1", "L1", {{"qtaRilevata", 2}, {"stato", "B"}});
    QObject listener;
    QStringList announced;
    const auto lines = eventbus().listen<ChangedVerificaDocDetailEvent>(
        &listener, [&](const ChangedVerificaDocDetailEvent& event) { announced << "line " + event.guid; });
    const auto headers = eventbus().listen<ChangedVerificaDocEvent>(
        &listener, [&](const ChangedVerificaDocEvent& event) { announced << "header " + event.guid; });
    VerificheDocDetail detail = line("V1", "L1");

    waitForTask(detail.nonRilevato());

    EXPECT_EQ(stato("V1", "L1"), "D");
    EXPECT_EQ(line("V1", "L1").qtaRilevata, 0);
    // The events are delivered through the event loop, so it has to run until both have come. The
    // result is not checked here, since the comparison below fails with a clearer message when one
    // is missing.
    processEventsUntil([&] { return announced.size() == 2; });
    // The line is announced before its header.
    EXPECT_EQ(announced, (QStringList{"line L1", "header V1"}));
}

TEST_F(VerificheDocWorkflowTest, PostingARowStoresANewHeaderFirst) {
    VerificheDoc header("V9");
    header.setIsNew(true);
    header.stato = VerificheDocStato::IN_VERIFICA;
    // The row is made without a verification; posting must fill in guidVer from the header.
    VerificheDocDetail row(QString(), "00001", "800", true);

    // Header and row are both new. The header is stored first, so the row does not point to a
    // verification that isn't there, and both lose their new flag, so a later save updates them
    // instead of inserting them again.
    EXPECT_TRUE(waitForTask(header.postRow(row)));

    EXPECT_FALSE(header.isNew());
    EXPECT_FALSE(row.isNew());
    EXPECT_EQ(row.guidVer, "V9");
    EXPECT_EQ(lineGuids(waitForTask(header.fetchRows())), QStringList{row.guid});
}
