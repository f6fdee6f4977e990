/*
 * Checks how stored payments become the payloads to upload, and how their upload state moves.
 * stored() inserts a payment and settled() attaches the items it settles; the payload tests
 * compare sendableItems() with the JSON text built by golden(). The other tests follow
 * flagInviato: -3 is waiting to be sent, -2 is being sent and -1 is sent, moved by setToPending,
 * confirmSending and resetPending. A subscription counts the change events that go with these
 * moves.
 */
#include "models/IncassiPagamentiSync.h"

#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/ScopedTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/IncassiPagamenti.h"
#include "support/WaitForTask.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
class IncassiPagamentiSyncTest : public MasterDataFixture {
protected:
    void SetUp() override {
        events = eventbus().listen<ChangedIncassoPagamentoEvent>(
            nullptr, [this](const ChangedIncassoPagamentoEvent&) { ++changes; });
    }

    // Flags use the database form, -1 for true. Transport document mode sets flagAnticipo together
    // with isDDT, which golden() relies on. The returned id is the one that settled() needs.
    qint64 stored(int flagInviato, bool isDDT = false) {
        return company.insert("IncassiPagamenti", {{"guid", "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6"},
                                                   {"flagCF", "C"},
                                                   {"clienteFornitore", "00001"},
                                                   {"dataReg", "2024-03-05 10:15:00"},
                                                   {"dataDoc", "2024-03-05"},
                                                   {"flagExtra", 0},
                                                   {"importoCassa1", 50.0},
                                                   {"importoCassa2", 20.5},
                                                   {"importoCassaAbbuoni", 0.5},
                                                   {"flagInviato", flagInviato},
                                                   {"flagAnticipo", isDDT ? -1 : 0},
                                                   {"tipologia", "N"},
                                                   {"isDDT", isDDT ? -1 : 0},
                                                   {"turno", 3}});
    }

    // The items belong to the payment through the serial derived from its id, so the payment must
    // be stored first.
    void settled(qint64 id, const QString& tipo, int numero, const QVariantMap& columns) {
        QVariantMap row = {{"local", -1},   {"serialeScad", Scadenze::serialOf(id)}, {"numeroScad", numero},
                           {"flagCF", "C"}, {"clienteFornitore", "00001"},           {"tipo", tipo}};
        // Inserted after the common values, so a test can also override one of them.
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        company.insert("Scadenze", row);
    }

    // Reads the column by SQL, so the check does not depend on how the model reads the state.
    int flagInviato(qint64 id) {
        return company.db()
            .selectValue("SELECT flagInviato FROM IncassiPagamenti WHERE id = ?", {id})
            ->toInt();
    }

    // Compact JSON texts, so that a difference shows.
    static std::string json(const QVariantMap& map) { return compact(QJsonObject::fromVariantMap(map)); }
    // The payload of the stored record with the given settled items.
    static std::string golden(bool isDDT, const char* detail) {
        // One flag fills both %1 places, as stored() sets both columns from the same argument. The
        // id in the text is fixed at 1, so the payment must be the first one stored in the test.
        const QString flag = isDDT ? "true" : "false";
        // Dates are stored in local time and sent in UTC. In March, Rome is one hour ahead, so
        // 10:15 becomes 09:15Z, and the plain date 5 March, meaning its midnight, becomes 23:00Z
        // of 4 March.
        const QString text = QString(R"({
            "id": 1, "guid": "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6", "flagCF": "C", "clienteFornitore": "00001",
            "dataReg": "2024-03-05T09:15:00.000Z", "dataDoc": "2024-03-04T23:00:00.000Z",
            "flagExtra": false, "flagAnticipo": %1, "tipologia": "N",
            "importoCassa1": 50, "importoCassa2": 20.5, "importoCassa3": 0, "importoCassa4": 0,
            "importoCassa5": 0, "importoCassa6": 0, "importoCassaAbbuoni": 0.5, "isDDT": %1, "turno": 3,
            "detail": %2})")
                                 .arg(flag, QString::fromUtf8(detail));
        return compact(QJsonDocument::fromJson(text.toUtf8()).object());
    }
    // Expected and actual values both pass through QJsonObject, which keeps its keys sorted, so
    // neither the order of the keys nor the spacing of the text can cause a difference.
    static std::string compact(const QJsonObject& object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }

    // Fixes the local zone, since the expected UTC times would otherwise depend on the machine
    // that runs the test.
    ScopedTimeZone zone{"Europe/Rome"};
    EventSubscription events;
    int changes = 0;
};
} // namespace

TEST_F(IncassiPagamentiSyncTest, PayloadWithTheSettledItems) {
    const qint64 id = stored(-3);
    // An item of a server document, then a local item without a document date.
    settled(id, "P", 1,
            {{"dataScad", "2024-02-15"},
             {"tipoDoc", "FT"},
             {"importo", 50.0},
             {"dataDoc", "2024-01-15 10:30:00"},
             {"serieDoc", "A"},
             {"numeroDoc", 12.0},
             {"scadenzaRif", "SRV0000001"},
             {"numeroRif", 5},
             {"localRif", 0}});
    // Summer time starts in Rome during the night of 31 March 2024, but midnight still comes
    // before the change, so the due date is sent as 23:00Z of 30 March.
    settled(id, "P", 2, {{"dataScad", "2024-03-31"}, {"tipoDoc", "FT"}, {"importo", 20.5}, {"localRif", -1}});
    const QList<QVariantMap> items = waitForTask(IncassiPagamentiSync::sendableItems());
    ASSERT_EQ(items.size(), 1);
    // The document date loses its time of day: 15 January 10:30 is sent as midnight in Rome,
    // 23:00Z of the 14th. The server item carries its reference and number, while the local one
    // has neither, and no document fields either. The column importo is sent as "saldato".
    EXPECT_EQ(json(items[0]), golden(false, R"([
            {"dataScad": "2024-02-14T23:00:00.000Z", "tipoDoc": "FT", "saldato": 50,
             "dataDoc": "2024-01-14T23:00:00.000Z", "serieDoc": "A", "numeroDoc": 12,
             "scadenzaRif": "SRV0000001", "numeroRif": 5},
            {"dataScad": "2024-03-30T23:00:00.000Z", "tipoDoc": "FT", "saldato": 20.5}
        ])"));
}

TEST_F(IncassiPagamentiSyncTest, PayloadInTransportDocumentMode) {
    const qint64 id = stored(-3, true);
    settled(id, "I", 1,
            {{"dataDoc", "2024-01-15 00:00:00"},
             {"serieDoc", "B"},
             {"numeroDoc", 4.0},
             {"localRif", -1},
             {"scadenzaRif", "0000000009"}});
    settled(id, "I", 2,
            {{"dataDoc", "2024-01-10 00:00:00"},
             {"serieDoc", "B"},
             {"numeroDoc", 3.0},
             {"scadenzaRif", "SRV0000002"},
             {"localRif", 0}});
    // An ordinary settled item on the same payment. In transport document mode only the "I" rows
    // are sent, so its 99 must not appear.
    settled(id, "P", 3, {{"importo", 99.0}});
    const QList<QVariantMap> items = waitForTask(IncassiPagamentiSync::sendableItems());
    ASSERT_EQ(items.size(), 1);
    // The local document is described by date, series and number, even though its row has a
    // serial. The server's document is named by its serial alone.
    EXPECT_EQ(json(items[0]), golden(true, R"([
            {"dataDoc": "2024-01-14T23:00:00.000Z", "serieDoc": "B", "numeroDoc": 4},
            {"seriale": "SRV0000002"}
        ])"));
}

TEST_F(IncassiPagamentiSyncTest, UploadStatesOfTheSynchroniser) {
    const qint64 waiting = stored(-3);
    const qint64 sent = stored(-1);
    // State 0 is not up for sending, so this payment must not be among the ids below.
    stored(0);
    EXPECT_EQ(IncassiPagamentiSync::sendableIds(), QList<qint64>{waiting});
    // Returns the number of payments changed, which is 0 for the unknown id further down.
    EXPECT_EQ(waitForTask(IncassiPagamenti::setToPending(waiting)), 1);
    EXPECT_EQ(flagInviato(waiting), -2);
    // A payment being sent is left out, so that a second run does not send it again. Passing true
    // includes it.
    EXPECT_TRUE(waitForTask(IncassiPagamentiSync::sendableItems()).isEmpty());
    EXPECT_EQ(waitForTask(IncassiPagamentiSync::sendableItems(true)).size(), 1);

    // A failed answer puts the payment back to -3, ready for another attempt, and a successful one
    // moves it on to -1.
    waitForTask(IncassiPagamenti::confirmSending(waiting, ApiCommandResult(false, "Server non disponibile")));
    EXPECT_EQ(flagInviato(waiting), -3);
    waitForTask(IncassiPagamenti::setToPending(waiting));
    waitForTask(IncassiPagamenti::confirmSending(waiting, ApiCommandResult(true, QString())));
    EXPECT_EQ(flagInviato(waiting), -1);
    EXPECT_EQ(flagInviato(sent), -1);
    processEventsFor(std::chrono::milliseconds(20));
    // Two moves to pending and two confirmations make four events. They arrive through the event
    // loop, hence the wait before counting.
    EXPECT_EQ(changes, 4);

    // An unknown id changes no row, so no event may follow and the count stays at 4.
    EXPECT_EQ(waitForTask(IncassiPagamenti::setToPending(9999)), 0);
    waitForTask(IncassiPagamenti::confirmSending(9999, ApiCommandResult(true, QString())));
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(changes, 4);
}

TEST_F(IncassiPagamentiSyncTest, InterruptedSendsGoBackToSend) {
    const qint64 first = stored(-2);
    const qint64 second = stored(-2);
    const qint64 sent = stored(-1);
    // Only the two payments left at -2 are put back and counted. Moving the sent one as well would
    // upload it twice.
    EXPECT_EQ(waitForTask(IncassiPagamenti::resetPending()), 2);
    EXPECT_EQ(flagInviato(first), -3);
    EXPECT_EQ(flagInviato(second), -3);
    EXPECT_EQ(flagInviato(sent), -1);
}

TEST_F(IncassiPagamentiSyncTest, WithoutADatabase) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(waitForTask(IncassiPagamentiSync::sendableItems()), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(IncassiPagamenti::setToPending(1)), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(IncassiPagamenti::resetPending()), DatabaseInvalidError);
    // Unlike the calls above, confirmSending must return quietly without a database: an exception
    // here would fail the test.
    waitForTask(IncassiPagamenti::confirmSending(1, ApiCommandResult(true, QString())));
}
