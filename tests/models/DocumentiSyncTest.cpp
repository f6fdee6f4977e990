/*
 * Follows confirmed documents on their way to the server: which ones are picked, what their
 * payload looks like and how the outcome is recorded. The state is kept in flagInviato: -3 is to
 * be sent, -2 is being sent and -1 is sent. setToPending moves a document from -3 to -2, and
 * confirmSending then sets -1 on success or -3 again on failure. resetPending puts interrupted
 * sends back to -3. The first two announce their changes through ChangedDocEvent, which the
 * fixture collects, while resetPending stays silent.
 */
#include "models/DocumentiSync.h"

#include "DocFixture.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/ScopedTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {
class DocumentiSyncTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // The subscription is kept in a member so that it lasts for the whole test. Tests let the
        // event loop run before they look at changes.
        events = eventbus().listen<ChangedDocEvent>(
            nullptr, [this](const ChangedDocEvent& event) { changes.push_back(event); });
    }

    // A confirmed invoice of customer C00001 as the document's save stores it.
    qint64 header(const QString& guid, int flagInviato, const QVariantMap& columns = {}) {
        // Written as raw column values, not through DocT::toMap, so these tests do not depend on
        // that conversion. Flags are -1 or 0 and dates are local text.
        QVariantMap row = {{"guid", guid},
                           {"tipoDoc", "FT"},
                           {"causaleMag", "VEN"},
                           {"dataDoc", "2024-03-15 10:30:00"},
                           {"serieDoc", "A         "},
                           {"numeroDoc", 12.0},
                           {"clienteFornitoreKey", "C00001"},
                           {"flagCF", "C"},
                           {"clienteFornitore", "00001"},
                           {"flagConfermato", -1},
                           {"flagInviato", flagInviato},
                           {"turno", 1}};
        // Inserting an existing key replaces its value, so a test can override a default such as
        // flagConfermato as well as add columns.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        return company.insert("DocT", row);
    }

    // Keeps the order in which sendableItems returns the documents, so the comparisons check the
    // order too.
    QStringList sendableGuids(bool includePending) {
        QStringList guids;
        for (const QVariantMap& item : waitForTask(DocumentiSync::sendableItems(includePending)))
            guids << item.value("guid").toString();
        return guids;
    }

    // An unknown id gives an empty map, and flagInviato then reads it as 0, which is none of the
    // three upload states.
    QVariantMap stored(qint64 id) {
        return company.db()
            .selectFirst("SELECT flagInviato, sendResult, dataInvio FROM DocT WHERE id = ?", {id})
            .value_or(QVariantMap());
    }
    int flagInviato(qint64 id) { return stored(id).value("flagInviato").toInt(); }

    // Malformed JSON gives an empty object, so a typing error in an expected text shows up as a
    // failed comparison.
    static QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

    // The expected UTC times depend on this zone, one hour ahead in March and two in June. As a
    // member it is in place before SetUp runs.
    ScopedTimeZone zone{"Europe/Rome"};
    EventSubscription events;
    std::vector<ChangedDocEvent> changes;
};
} // namespace

TEST_F(DocumentiSyncTest, APayloadCarriesTheStoredHeaderAndRowsAsTheServerTakesThem) {
    // This is the first document in a fresh database, hence the id 1 expected below. Columns such
    // as imponibile, keyProg and sendResult are filled in to show that they stay out of the
    // payload, and the blank sourceGuid must come out as null.
    const qint64 id = header("d1", -3,
                             {{"sourceGuid", "  "},
                              {"flagLordo", -1},
                              {"magazzino", "M1"},
                              {"postazione", 3},
                              {"utente", 7},
                              {"pagamento", "RB"},
                              {"listino", "L1"},
                              {"scontoPiede", 5.0},
                              {"totaleDoc", 118.4},
                              {"totaleQta", -1.0},
                              {"acconto", 18.4},
                              {"note", "Consegna al mattino"},
                              {"dataConsegna", "2024-03-20"},
                              {"flagSendMail", -1},
                              {"flagSendWhatsApp", 0},
                              {"speseTrasporto", 10.0},
                              {"imponibile", 97.05},
                              {"keyProg", "FT"},
                              {"sendResult", "Ok"},
                              {"turno", 2}});
    // A returned row. The sign goes on the quantities: 2 and 1 are stored as positive and sent as
    // -2 and -1, while the price stays 50.
    company.insert("DocR", {{"idDoc", id},
                            {"articolo", "00001"},
                            {"descrizione", "Reso"},
                            {"quantita", 2.0},
                            {"flagConf", -1},
                            {"qtaConf", 1.0},
                            {"prezzo", 50.0},
                            {"sconto1", 10.0},
                            {"codiceIVA", "22"},
                            {"listino", "L1"},
                            {"tipoPrezzo", "L"},
                            {"unitaMisura", "PZ"},
                            {"lotto", "LT1"},
                            {"lottoScadenza", "2025-06-30"},
                            {"percentualeIVA", 22.0},
                            {"flagReso", -1},
                            {"totaleRiga", -90.0},
                            {"fattoreConv", 1.0}});
    // No article has this code. The row must still be sent, with a null article; codes that are
    // not set become null and amounts 0.
    company.insert("DocR", {{"idDoc", id}, {"articolo", "99999"}, {"quantita", 1.0}, {"prezzo", 7.5}});

    const QList<QVariantMap> items = waitForTask(DocumentiSync::sendableItems());

    ASSERT_EQ(items.size(), 1);
    QJsonObject payload = QJsonObject::fromVariantMap(items[0]);
    QJsonArray righe = payload["righe"].toArray();
    ASSERT_EQ(righe.size(), 2);
    QJsonObject reso = righe[0].toObject();
    const auto articolo = waitForTask(Articoli::findByCodice("00001"));
    ASSERT_TRUE(articolo.has_value());
    // The article is compared with its own API map instead of being spelled out below. take() also
    // removes it, so the rest of the row can be matched against the literal.
    EXPECT_EQ(reso.take("articolo").toObject(), QJsonObject::fromVariantMap(articolo->toMap(true)));
    // toArray and toObject return copies, so the shortened row has to be put back into the array
    // and the array into the payload.
    righe[0] = reso;
    payload["righe"] = righe;
    // Dates are converted from local time: 10:30 in March becomes 09:30Z. Day-only columns count
    // as local midnight and so fall on the previous day in UTC, 2024-03-20 becoming
    // 2024-03-19T23:00Z and the lot's 30 June becoming 29 June 22:00Z.
    EXPECT_EQ(payload, parsed(R"({
        "id": 1, "guid": "d1", "sourceGuid": null, "tipo": "FT", "data": "2024-03-15T09:30:00.000Z",
        "serie": "A         ", "numero": 12, "causaleMag": "VEN", "clienteFornitore": "00001",
        "flagLordo": true, "spedizione": null, "magazzino": "M1", "magazzinoTrasf": null, "agente": null,
        "sede": null, "puntoCassa": null, "postazione": 3, "utente": 7, "pagamento": "RB", "banca": null,
        "listino": "L1", "scontoPiede": 5, "totaleDoc": 118.4, "totaleQta": -1, "acconto": 18.4, "abbuono": 0,
        "note": "Consegna al mattino", "destDiversa": null, "destMerce": null,
        "dataConsegna": "2024-03-19T23:00:00.000Z", "sendEMail": true, "sendWhatsApp": false,
        "speseIncasso": 0, "speseTrasporto": 10, "speseVarie": 0, "turno": 2,
        "ivaSpeseI": null, "ivaSpeseT": null, "ivaSpeseV": null,
        "righe": [
            {"descrizione": "Reso", "note": null, "quantita": -2, "flagConf": true, "qtaConf": -1,
             "prezzo": 50, "sconto1": 10, "sconto2": 0, "sconto3": 0, "codiceIVA": "22", "listino": "L1",
             "tipoPrezzo": "L", "unitaMisura": "PZ", "lotto": "LT1", "lottoScadenza": "2025-06-29T22:00:00.000Z",
             "percentualeIVA": 22},
            {"articolo": null, "descrizione": "", "note": null, "quantita": 1, "flagConf": false, "qtaConf": 0,
             "prezzo": 7.5, "sconto1": 0, "sconto2": 0, "sconto3": 0, "codiceIVA": null, "listino": null,
             "tipoPrezzo": null, "unitaMisura": null, "lotto": null, "lottoScadenza": null,
             "percentualeIVA": 0}
        ]})"));
}

TEST_F(DocumentiSyncTest, ADocumentWithoutRowsIsSentWithAnEmptyList) {
    header("vuoto", -3, {{"numeroDoc", 7.0}, {"serieDoc", "B"}});
    const QList<QVariantMap> items = waitForTask(DocumentiSync::sendableItems());
    ASSERT_EQ(items.size(), 1);
    // The key must be present with an empty list.
    EXPECT_EQ(items[0].value("righe").toList(), QVariantList());
    EXPECT_EQ(items[0].value("serie").toString(), "B         ");
    // The column holds a floating-point 7.0, but the number goes out as an integer. The series is
    // padded to ten characters even when it was stored short.
    EXPECT_EQ(items[0].value("numero").typeId(), QMetaType::LongLong);
}

TEST_F(DocumentiSyncTest, OnlyConfirmedDocumentsToSendArePicked) {
    // A draft is skipped even though its state says to send, because flagConfermato is required as
    // well. State 0 is not picked either, with or without the pending ones.
    header("bozza", -3, {{"flagConfermato", 0}});
    const qint64 first = header("da inviare", -3);
    header("in invio", -2);
    header("inviato", -1);
    header("in corso", 0);
    const qint64 second = header("da inviare anche", -3);

    EXPECT_EQ(sendableGuids(false), (QStringList{"da inviare", "da inviare anche"}));
    // Documents in state -2 are added in their place by order of insertion, not at the end.
    EXPECT_EQ(sendableGuids(true), (QStringList{"da inviare", "in invio", "da inviare anche"}));
    EXPECT_EQ(DocumentiSync::sendableIds(), (QList<qint64>{first, second}));
}

TEST_F(DocumentiSyncTest, ADeviceBoundToAPartySendsOnlyThatPartysDocuments) {
    const qint64 mio = header("mio", -3, {{"clienteFornitoreKey", "C00002"}, {"clienteFornitore", "00002"}});
    header("altro", -3);
    // Once this parameter names a party, both the payloads and the plain id list are limited to
    // its documents.
    loadDocParams({}, {{"clienteFornitoreKey", "C00002"}});

    EXPECT_EQ(sendableGuids(false), QStringList{"mio"});
    EXPECT_EQ(DocumentiSync::sendableIds(), QList<qint64>{mio});
}

TEST_F(DocumentiSyncTest, TheUploadStatesAreAnnouncedWithTheNoSyncFlag) {
    // The clock is fixed so that the send time in dataInvio can be compared exactly.
    Clock::setNowForTests(QDateTime(QDate(2024, 4, 2), QTime(16, 5, 30)));
    const qint64 id = header("d1", -3);

    // The result is the number of documents changed, 1 here and 0 for the unknown id further down.
    EXPECT_EQ(waitForTask(DocT::setToPending(id)), 1);
    EXPECT_EQ(flagInviato(id), -2);
    waitForTask(DocT::confirmSending(id, ApiCommandResult(true, QString())));
    EXPECT_EQ(flagInviato(id), -1);
    // A success that brings no text is recorded as "Ok".
    EXPECT_EQ(stored(id).value("sendResult").toString(), "Ok");
    EXPECT_EQ(stored(id).value("dataInvio").toString(), "2024-04-02 16:05:30");

    // A later upload that fails forgets the earlier send time and keeps the text as it came.
    company.db().execute("UPDATE DocT SET flagInviato = -3 WHERE id = ?", {id});
    // The document has to be set back to -3 by hand before this, because a sent one is not picked
    // up again by itself.
    EXPECT_EQ(waitForTask(DocT::setToPending(id)), 1);
    waitForTask(DocT::confirmSending(id, ApiCommandResult(false, "Documento gia' presente")));
    EXPECT_EQ(flagInviato(id), -3);
    EXPECT_EQ(stored(id).value("sendResult").toString(), "Documento gia' presente");
    EXPECT_TRUE(stored(id).value("dataInvio").isNull());

    EXPECT_EQ(waitForTask(DocT::setToPending(999)), 0);
    waitForTask(DocT::confirmSending(999, ApiCommandResult(true, QString())));
    // Events arrive through the event loop, so it has to run before they are counted.
    processEventsFor(20ms);
    // Two uploads with two changes each make four. The direct UPDATE and the calls for id 999,
    // which matches no document, add none.
    ASSERT_EQ(changes.size(), 4);
    for (const ChangedDocEvent& event : changes) {
        EXPECT_EQ(event.id, id);
        EXPECT_FALSE(event.deleted);
        EXPECT_FALSE(event.isNew);
        // The flag marks changes that come from the upload itself, so a listener can tell them
        // from a user's edit.
        EXPECT_TRUE(event.noSync);
    }
}

TEST_F(DocumentiSyncTest, TheOutcomeIsRecordedAlsoWhenTheDocumentsPartyIsGone) {
    const qint64 id = header("d1", -2, {{"clienteFornitoreKey", "C09999"}, {"clienteFornitore", "09999"}});
    // Confirms the premise: with its party gone the document can no longer be loaded, so
    // confirmSending has to update the row without reading the header first.
    ASSERT_FALSE(waitForTask(DocT::findById(id)).has_value());

    waitForTask(DocT::confirmSending(id, ApiCommandResult(true, QString())));

    EXPECT_EQ(flagInviato(id), -1);
    // Left at -2, the document would be counted here, go back to -3 and be sent a second time.
    EXPECT_EQ(waitForTask(DocT::resetPending()), 0);
    EXPECT_TRUE(waitForTask(DocumentiSync::sendableItems(true)).isEmpty());
}

TEST_F(DocumentiSyncTest, InterruptedSendsGoBackToSendSilently) {
    const qint64 first = header("a", -2);
    const qint64 second = header("b", -2);
    const qint64 sent = header("c", -1);

    // Only the two documents at -2 are counted and moved. The one already sent stays at -1,
    // otherwise it would be uploaded twice.
    EXPECT_EQ(waitForTask(DocT::resetPending()), 2);

    EXPECT_EQ(flagInviato(first), -3);
    EXPECT_EQ(flagInviato(second), -3);
    EXPECT_EQ(flagInviato(sent), -1);
    // Without this wait the list would be empty even if events were on their way.
    processEventsFor(20ms);
    EXPECT_TRUE(changes.empty());
}

TEST_F(DocumentiSyncTest, WithoutADatabase) {
    // With the database gone, asking for documents to send is an error, while the methods that
    // record a state do nothing: they return 0 or simply finish, and no event is sent.
    OVMDatabase::resetForTests();
    EXPECT_THROW(waitForTask(DocumentiSync::sendableItems()), DatabaseInvalidError);
    EXPECT_EQ(waitForTask(DocT::setToPending(1)), 0);
    EXPECT_EQ(waitForTask(DocT::resetPending()), 0);
    waitForTask(DocT::confirmSending(1, ApiCommandResult(true, QString())));
    processEventsFor(20ms);
    EXPECT_TRUE(changes.empty());
}
