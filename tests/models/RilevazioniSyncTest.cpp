/*
 * Follows counts in InvT, with their rows in InvR, through the upload queue. The state is in
 * flagInviato: 0 is not queued, -3 waits to be sent, -2 is being sent and -1 is sent.
 * sendableItems builds the payloads, setToPending moves a count from -3 to -2, and confirmSending
 * ends at -1 or puts it back to -3. resetPending returns counts left at -2 to the queue. A
 * listener on the event bus records which counts were announced as changed.
 */
#include "models/RilevazioniSync.h"

#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/ScopedTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/InvT.h"
#include "support/WaitForTask.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {
class RilevazioniSyncTest : public MasterDataFixture {
protected:
    // Collects ids in order of arrival and keeps repeats, so a test can check both which counts
    // were announced and how often.
    void SetUp() override {
        events = eventbus().listen<ChangedInvTEvent>(
            nullptr, [this](const ChangedInvTEvent& event) { changed << event.id; });
    }

    // Entries in columns are inserted last and replace the defaults of the same name; a null
    // QVariant stores an empty column. Returns the id of the new count.
    qint64 count(const QString& guid, int flagInviato, const QVariantMap& columns = {}) {
        QVariantMap row = {{"guid", guid},
                           {"data", "2024-03-05 14:07:09"},
                           {"descrizione", "Scaffale A"},
                           {"magazzino", "M1"},
                           {"utente", 7},
                           {"flagInviato", flagInviato}};
        for (auto it = columns.cbegin(); it != columns.cend(); ++it)
            row.insert(it.key(), it.value());
        return company.insert("InvT", row);
    }

    QStringList sendableGuids(bool includePending) {
        QStringList guids;
        for (const QVariantMap& item : waitForTask(RilevazioniSync::sendableItems(includePending)))
            guids << item.value("guid").toString();
        return guids;
    }

    // A missing count gives an empty map, so flagInviato() would then read 0, the same as a count
    // that is not queued.
    QVariantMap stored(qint64 id) {
        return company.db()
            .selectFirst("SELECT flagInviato, sendResult, dataInvio FROM InvT WHERE id = ?", {id})
            .value_or(QVariantMap());
    }
    int flagInviato(qint64 id) { return stored(id).value("flagInviato").toInt(); }

    // Fixes the local zone, because stored dates are local and the payload is in UTC: 14:07:09 in
    // March becomes 13:07:09Z.
    ScopedTimeZone zone{"Europe/Rome"};
    EventSubscription events;
    QList<qint64> changed;
};
} // namespace

TEST_F(RilevazioniSyncTest, APayloadCarriesTheCountAndItsRows) {
    // The null description must become an empty string, while cnt and sendResult stay out of the
    // payload.
    const qint64 id = count("r1", -3, {{"descrizione", QVariant()}, {"cnt", 2}, {"sendResult", "Errore"}});
    company.insert("InvR", {{"idInv", id},
                            {"codiceArticolo", "00123"},
                            {"barcode", "8000000000006"},
                            {"descrizione", "Viti"},
                            {"quantita", 12.0},
                            {"qtaUnitaria", 2.0},
                            {"qtaConf", 6.0}});
    // This row shows the defaults: a missing article or note is sent as null, a missing
    // description as an empty string and missing quantities as 0.
    company.insert("InvR", {{"idInv", id}, {"barcode", "999"}, {"quantita", 1.0}});

    const QList<QVariantMap> items = waitForTask(RilevazioniSync::sendableItems());

    ASSERT_EQ(items.size(), 1);
    // Comparing JSON objects ignores the order of the keys and treats 12.0 and 12 as equal. The id
    // is 1 because this is the first count in the test's database.
    EXPECT_EQ(QJsonObject::fromVariantMap(items[0]), QJsonDocument::fromJson(R"({
        "id": 1, "guid": "r1", "data": "2024-03-05T13:07:09.000Z", "descrizione": "", "magazzino": "M1",
        "utente": 7, "righe": [
            {"articolo": "00123", "barcode": "8000000000006", "descrizione": "Viti", "note": null,
             "quantita": 12, "qtaUnitaria": 2, "qtaConf": 6},
            {"articolo": null, "barcode": "999", "descrizione": "", "note": null,
             "quantita": 1, "qtaUnitaria": 0, "qtaConf": 0}
        ]})")
                                                         .object());
}

TEST_F(RilevazioniSyncTest, AnEmptyCountWithAnUnreadableDateIsStillSent) {
    // The unreadable date is sent as null and the missing rows as an empty list; neither keeps the
    // count out of the queue.
    count("r1", -3, {{"data", "non una data"}});
    const QList<QVariantMap> items = waitForTask(RilevazioniSync::sendableItems());
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].value("data").isNull());
    EXPECT_EQ(items[0].value("righe").toList(), QVariantList());
}

TEST_F(RilevazioniSyncTest, OnlyCountsToSendArePicked) {
    // One count per state. Passing true adds the count at -2 to the one at -3, while those at 0
    // and -1 are left out either way. sendableIds agrees with the list without pending counts.
    count("non in coda", 0);
    const qint64 waiting = count("da inviare", -3);
    count("in invio", -2);
    count("inviato", -1);

    EXPECT_EQ(sendableGuids(false), QStringList{"da inviare"});
    EXPECT_EQ(sendableGuids(true), (QStringList{"da inviare", "in invio"}));
    EXPECT_EQ(RilevazioniSync::sendableIds(), QList<qint64>{waiting});
}

TEST_F(RilevazioniSyncTest, TheUploadStatesOfACount) {
    // The clock is fixed so that the dataInvio written on success can be compared to the second.
    Clock::setNowForTests(QDateTime(QDate(2024, 4, 2), QTime(16, 5, 30)));
    const qint64 id = count("r1", -3);
    const qint64 other = count("r2", -2);

    EXPECT_EQ(waitForTask(InvT::setToPending(id)), 1);
    EXPECT_EQ(flagInviato(id), -2);
    waitForTask(InvT::confirmSending(id, ApiCommandResult(true, QString())));
    EXPECT_EQ(flagInviato(id), -1);
    EXPECT_EQ(stored(id).value("sendResult").toString(), "Ok");
    EXPECT_EQ(stored(id).value("dataInvio").toString(), "2024-04-02 16:05:30");

    // Queues the sent count again. It still has the dataInvio of the first upload, so the null
    // below shows that a failure clears it. The error text is stored and the count returns to -3,
    // ready for another attempt.
    company.db().execute("UPDATE InvT SET flagInviato = -3 WHERE id = ?", {id});
    EXPECT_EQ(waitForTask(InvT::setToPending(id)), 1);
    waitForTask(InvT::confirmSending(id, ApiCommandResult(false, "Magazzino chiuso")));
    EXPECT_EQ(flagInviato(id), -3);
    EXPECT_EQ(stored(id).value("sendResult").toString(), "Magazzino chiuso");
    EXPECT_TRUE(stored(id).value("dataInvio").isNull());

    // An unknown id changes no rows and its confirmation passes quietly. resetPending then returns
    // 1 because r2 alone is at -2; the failed count is already at -3.
    EXPECT_EQ(waitForTask(InvT::setToPending(999)), 0);
    waitForTask(InvT::confirmSending(999, ApiCommandResult(true, QString())));
    EXPECT_EQ(waitForTask(InvT::resetPending()), 1);
    EXPECT_EQ(flagInviato(other), -3);
    EXPECT_EQ(flagInviato(id), -3);
    processEventsFor(20ms);
    // Two setToPending and two confirmSending calls changed this count, hence four entries. The
    // unknown id and the count moved by resetPending were not announced.
    EXPECT_EQ(changed, (QList<qint64>{id, id, id, id}));
}

TEST_F(RilevazioniSyncTest, WithoutADatabase) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(waitForTask(RilevazioniSync::sendableItems()), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(InvT::setToPending(1)), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(InvT::resetPending()), DatabaseInvalidError);
    // Unlike the calls above, a confirmation without a database returns normally; an exception
    // here would fail the test.
    waitForTask(InvT::confirmSending(1, ApiCommandResult(true, QString())));
}
