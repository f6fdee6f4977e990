/*
 * Tests the synchroniser that uploads the records waiting on the device and then refreshes the
 * stock balances. A record's state is in flagInviato: -3 waits, -2 is being sent, -1 is sent and 0
 * is a draft. A pass reads what waits, marks it -2, posts documents, counts, cash-ins and shifts
 * in that order and writes each outcome back. The fixture queues records in a local database and
 * lets a fake server answer; openCompany() starts the synchroniser and pass() runs it once. The
 * tests then compare the requests received with the flags stored.
 */
#include "session/BackgroundSyncronizer.h"

#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/ScopedTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Scadenze.h"
#include "models/Sommario.h"
#include "session/CompanySession.h"
#include "session/DatabaseUpdater.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"
#include "support/ScriptedViewContext.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/UnwritableFile.h"
#include "support/WaitForTask.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {
// The guid cashIn() uses by default; the first test expects it again in the posted body.
const char* cashInGuid = "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6";

class BackgroundSyncronizerTest : public ::testing::Test {
protected:
    // The server's database is packed once here, so a test that adds rows to it later has to
    // assign erp.database again. Its stock version 8 is what a refresh hands to the device: the
    // refresh test sets the device to 7 and finds 8 in the next request.
    BackgroundSyncronizerTest() {
        server.insert("Params", {{"uniqueId", params.deviceId()}});
        server.insert("ParamsLocal", {{"uniqueId", "SERVER"}, {"syncVersionSaldiMag", 8}});
        erp.database = server.gzipped();
        QObject::connect(&BackgroundSyncronizer::instance(), &BackgroundSyncronizer::passFinished, &context,
                         [this] { ++passes; });
        QObject::connect(&globals(), &Globals::backgroundSyncRunningChanged, &context,
                         [this](bool running) { refreshStates.push_back(running); });
    }
    ~BackgroundSyncronizerTest() override { DatabaseUpdater::resetForTests(); }

    // Opens the company's parameters, which starts the synchroniser, and waits for its start-up steps.
    void openCompany(bool hideStock = true) {
        // With the balances hidden by right a pass ends without a /db/get request. Tests that
        // count that request pass false.
        params.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", hideStock}}));
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    }

    // Asks for a pass and waits for its end.
    void pass() {
        // The count is read before the event is fired, so a pass that ended earlier is not taken
        // for this one. No pass may be running at the call: the event would be dropped, and the
        // wait would end with that other pass.
        const int before = passes;
        eventbus().fire(ForceSync{});
        ASSERT_TRUE(processEventsUntil([&] { return passes > before; }));
    }

    // A payment to a supplier.
    qint64 cashIn(int flagInviato, const QString& guid = cashInGuid) {
        return cashIn(local, flagInviato, guid);
    }
    // Takes the database as an argument so that a test with a second company can queue a payment
    // there.
    static qint64 cashIn(CompanyDbFixture& company, int flagInviato, const QString& guid = cashInGuid) {
        return company.insert("IncassiPagamenti", {{"guid", guid},
                                                   {"flagCF", "F"},
                                                   {"clienteFornitore", "00042"},
                                                   {"dataReg", "2024-03-05 10:15:00"},
                                                   {"dataDoc", "2024-03-05"},
                                                   {"flagExtra", -1},
                                                   {"importoCassa3", 120.25},
                                                   {"flagInviato", flagInviato},
                                                   {"tipologia", "N"},
                                                   {"turno", 2}});
    }
    // A confirmed invoice with a return row of a stored article. Its party is not among the stored ones.
    qint64 document(int flagInviato, const QString& guid = "d0c0e2a0-0000-4000-8000-000000000001") {
        // The VAT code and the article are stored with the first document only; later documents in
        // the same test share them, and so share any value a test spoils in that article.
        if (local.count("Articoli") == 0) {
            local.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
            local.insert(
                "Articoli",
                {{"codice", "00001"}, {"descrizione", "Viti"}, {"codiceIVA", "22"}, {"enabled", -1}});
        }
        // The series is stored padded with blanks to ten characters. The upload posts it padded,
        // while the description of a waiting document shows it trimmed, as in 12/A.
        const qint64 id = local.insert("DocT", {{"guid", guid},
                                                {"tipoDoc", "FT"},
                                                {"causaleMag", "VEN"},
                                                {"dataDoc", "2024-03-05 10:15:00"},
                                                {"serieDoc", "A         "},
                                                {"numeroDoc", 12.0},
                                                {"clienteFornitoreKey", "C00042"},
                                                {"flagCF", "C"},
                                                {"clienteFornitore", "00042"},
                                                {"flagLordo", -1},
                                                {"totaleDoc", -24.4},
                                                {"flagConfermato", -1},
                                                {"flagInviato", flagInviato},
                                                {"turno", 2}});
        // The return flag decides the sign: the row stores 2 and 1 as positive quantities, and the
        // upload posts them as -2 and -1. The total in the document's head is stored negative
        // already and is posted as it is.
        local.insert("DocR", {{"idDoc", id},
                              {"articolo", "00001"},
                              {"descrizione", "Viti"},
                              {"quantita", 2.0},
                              {"qtaConf", 1.0},
                              {"prezzo", 10.0},
                              {"codiceIVA", "22"},
                              {"percentualeIVA", 22.0},
                              {"flagReso", -1}});
        return id;
    }
    // Returns the id of the head in InvT, which carries the state. The row in InvR has none of its
    // own and is tied to the head by idInv.
    qint64 stockCount(int flagInviato, const QString& guid = "1a2b3c4d-0000-4000-8000-000000000002") {
        const qint64 id = local.insert("InvT", {{"guid", guid},
                                                {"data", "2024-03-05 14:07:09"},
                                                {"descrizione", "Scaffale A"},
                                                {"magazzino", "M1"},
                                                {"utente", 7},
                                                {"flagInviato", flagInviato}});
        local.insert(
            "InvR",
            {{"idInv", id}, {"codiceArticolo", "00001"}, {"barcode", "8000000000006"}, {"quantita", 6.0}});
        return id;
    }
    // The caller chooses the id, because a shift has no guid and is known to the server by this
    // number.
    void shift(qint64 id, int flagInviato) {
        local.insert("Turni", {{"id", id}, {"inizio", "2024-03-05 08:00:00"}, {"flagInviato", flagInviato}});
    }
    int flagInviato(const QString& table, qint64 id) { return stored(table, id, "flagInviato").toInt(); }
    QVariant stored(const QString& table, qint64 id, const QString& column) {
        // Table and column go into the text of the statement because SQLite binds only values. The
        // row must exist, as the result is dereferenced at once.
        return *local.db().selectValue(QString("SELECT %1 FROM %2 WHERE id = ?").arg(column, table), {id});
    }

    // A write of the user's (a delete, a change): it waits, as every write does, for the transaction
    // running.
    static QCoro::Task<> writeStored(QString sql, QVariantList values) {
        // The arguments are taken by value because the coroutine is suspended until its
        // transaction begins, and references to a caller's temporaries could be gone by then. The
        // transaction is asked for at the call itself, which gives the write its place in the
        // queue ahead of whatever asks later.
        auto beginning = OVMDatabase::dbEx()->transaction();
        const std::unique_ptr<SqliteTransaction> tx = co_await std::move(beginning);
        tx->execute(sql, values);
        tx->commit();
    }
    // A long write (a merge) holds the database: the user's write waits behind it, then a pass reads the
    // records to send and waits behind the user's write to mark them. Returns once the pass has ended.
    void passAroundWrite(const QString& sql, const QVariantList& values) {
        // The order of the requests is the point: first the held transaction, then the user's
        // write, then the pass. The 300 ms give the pass time to read its records and to queue for
        // the marking. When the database is freed, the write goes first, so the marking meets data
        // that differs from what the pass has read.
        auto held = local.db().beginTransaction();
        auto writing = writeStored(sql, values);
        const int before = passes;
        eventbus().fire(ForceSync{});
        processEventsFor(300ms);
        // Nothing was written in the held transaction, so rolling it back only frees the database.
        held->rollback();
        waitForTask(std::move(writing));
        ASSERT_TRUE(processEventsUntil([&] { return passes > before; }));
    }

    // The upload paths the server was asked, in order.
    QStringList uploads() const {
        // The ending keeps out requests such as /ping and /db/get, and the common prefix is cut
        // off: /mobile/incpag/send is listed as /incpag/send.
        QStringList paths;
        for (const auto& request : erp.requests())
            if (request.path.endsWith("/send"))
                paths << request.path.mid(QString("/mobile").size());
        return paths;
    }
    // What the server was posted at that path, in order: the records' guids, the shifts' ids.
    QStringList posted(const QString& path) const {
        // Repeats are kept, so a record posted twice is listed twice. A shift's body has no guid,
        // and its id is listed as text instead.
        QStringList keys;
        for (const auto& request : erp.requestsAt(path)) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            keys << (body.contains("guid") ? body["guid"].toString() : QString::number(body["id"].toInt()));
        }
        return keys;
    }
    // Reading and writing the JSON again drops the white space and sorts the keys, since
    // QJsonObject keeps them in order. Two bodies are thus compared by content and not by layout.
    static std::string compact(const QByteArray& json) {
        return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString();
    }

    // Rome is one hour ahead of UTC on the March dates used here, so 10:15 as stored is posted as
    // 09:15Z. The members below are built in the order written, which matters: company needs erp,
    // and params needs local.
    ScopedTimeZone zone{"Europe/Rome"};
    FakeErpServer erp;
    ErpTestCompany company{erp};
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    ServerDatabaseBuilder server{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
    // The receiver of the connections made in the constructor. They end with it, while the
    // synchroniser and the globals that send the signals outlive the fixture.
    QObject context;
    // Grows at the end of each pass, also of one that a server error cut short, so waiting for it
    // says nothing about success.
    int passes = 0;
    // The states of the stock refresh as they were signalled, in order; one refresh leaves true
    // and then false.
    std::vector<bool> refreshStates;
};
} // namespace

// Records in several states are queued, and only those at -3 may go. The document named
// unconfirmed is at -3 as well, but its flagConfermato is 0, so it is neither posted nor marked.
TEST_F(BackgroundSyncronizerTest, APassPostsTheWaitingRecordsInOrderAndMarksThemSent) {
    // The fixed clock gives the time of sending stored at the end, 2024-03-06 09:00:05. It is
    // stored as local time, while the posted dates are in UTC.
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 6), QTime(9, 0, 5)));
    const qint64 waiting = cashIn(-3);
    const qint64 sent = cashIn(-1, "already-sent");
    const qint64 draft = cashIn(0, "draft");
    shift(1, -3);
    const qint64 count = stockCount(-3);
    const qint64 doc = document(-3);
    const qint64 unconfirmed = document(-3, "unconfirmed");
    local.db().execute("UPDATE DocT SET flagConfermato = 0 WHERE id = ?", {unconfirmed});
    openCompany();
    ASSERT_EQ(erp.requestsAt("/ping").size(), 1u);

    pass();

    // The records were queued as cash-in, shift, count and document. The uploads come in the
    // pass's own order and not in that of the queueing.
    EXPECT_EQ(uploads(),
              (QStringList{"/documento/send", "/rilevazione/send", "/incpag/send", "/turni/send"}));
    QJsonObject posted = QJsonDocument::fromJson(erp.requestsAt("/documento/send").at(0).body).object();
    QJsonArray righe = posted["righe"].toArray();
    ASSERT_EQ(righe.size(), 1);
    QJsonObject reso = righe[0].toObject();
    // The row carries its whole article. It is taken out and checked by two of its fields, so that
    // the rest of the body can be compared as a whole.
    const QJsonObject articolo = reso.take("articolo").toObject();
    EXPECT_EQ(articolo["codice"], "00001");
    EXPECT_EQ(articolo["descrizione"], "Viti");
    // QJson types hand out copies, so the shortened row has to be put back into the array and the
    // array back into the body.
    righe[0] = reso;
    posted["righe"] = righe;
    // The expected body shows the conversions: -1 flags become true, dates move back one hour to
    // UTC, the quantities of the return row turn negative, and columns left empty arrive as null,
    // 0 or false depending on the field.
    EXPECT_EQ(compact(QJsonDocument(posted).toJson()),
              compact(R"({"id": 1, "guid": "d0c0e2a0-0000-4000-8000-000000000001", "sourceGuid": null,
                "tipo": "FT", "data": "2024-03-05T09:15:00.000Z", "serie": "A         ", "numero": 12,
                "causaleMag": "VEN", "clienteFornitore": "00042", "flagLordo": true, "spedizione": null,
                "magazzino": null, "magazzinoTrasf": null, "agente": null, "sede": null, "puntoCassa": null,
                "postazione": 0, "utente": null, "pagamento": null, "banca": null, "listino": null,
                "scontoPiede": 0, "totaleDoc": -24.4, "totaleQta": 0, "acconto": 0, "abbuono": 0, "note": null,
                "destDiversa": null, "destMerce": null, "dataConsegna": null, "sendEMail": false,
                "sendWhatsApp": false, "speseIncasso": 0, "speseTrasporto": 0, "speseVarie": 0, "turno": 2,
                "ivaSpeseI": null, "ivaSpeseT": null, "ivaSpeseV": null,
                "righe": [{"descrizione": "Viti", "note": null, "quantita": -2, "flagConf": false, "qtaConf": -1,
                  "prezzo": 10, "sconto1": 0, "sconto2": 0, "sconto3": 0, "codiceIVA": "22", "listino": null,
                  "tipoPrezzo": null, "unitaMisura": null, "lotto": null, "lottoScadenza": null,
                  "percentualeIVA": 22}]})"));
    EXPECT_EQ(compact(erp.requestsAt("/rilevazione/send").at(0).body),
              compact(R"({"id": 1, "guid": "1a2b3c4d-0000-4000-8000-000000000002",
                "data": "2024-03-05T13:07:09.000Z", "descrizione": "Scaffale A", "magazzino": "M1", "utente": 7,
                "righe": [{"articolo": "00001", "barcode": "8000000000006", "descrizione": "", "note": null,
                  "quantita": 6, "qtaUnitaria": 0, "qtaConf": 0}]})"));
    for (const auto& [table, id] : {std::pair{"DocT", doc}, std::pair{"InvT", count}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(flagInviato(table, id), -1);
        EXPECT_EQ(stored(table, id, "sendResult").toString(), "Ok");
        EXPECT_EQ(stored(table, id, "dataInvio").toString(), "2024-03-06 09:00:05");
    }
    EXPECT_EQ(flagInviato("DocT", unconfirmed), -3);
    // A day without a time is posted as midnight in Rome: the 2024-03-05 of dataDoc becomes 23:00Z
    // of the day before. dataReg holds a time and stays on its day.
    EXPECT_EQ(compact(erp.requestsAt("/incpag/send").at(0).body),
              compact(R"({"id": 1, "guid": "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6", "flagCF": "F",
                "clienteFornitore": "00042", "dataReg": "2024-03-05T09:15:00.000Z",
                "dataDoc": "2024-03-04T23:00:00.000Z", "flagExtra": true, "flagAnticipo": false,
                "tipologia": "N", "importoCassa1": 0, "importoCassa2": 0, "importoCassa3": 120.25,
                "importoCassa4": 0, "importoCassa5": 0, "importoCassa6": 0, "importoCassaAbbuoni": 0,
                "isDDT": false, "turno": 2, "detail": []})"));
    EXPECT_EQ(compact(erp.requestsAt("/turni/send").at(0).body),
              compact(R"({"id": 1, "inizio": "2024-03-05T07:00:00.000Z", "fine": null})"));
    EXPECT_EQ(flagInviato("IncassiPagamenti", waiting), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", sent), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", draft), 0);
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    EXPECT_TRUE(erp.requestsAt("/db/get").empty()); // the right hides the stock balances
}

// Two payments and a shift wait, and the first upload fails. That pass makes a single request and
// leaves all three at -3. The next one starts again from the first payment, which gives three
// posts of payments and one of the shift in all.
TEST_F(BackgroundSyncronizerTest, AFailedRecordEndsThePassAndIsSentAtTheNextOne) {
    const qint64 first = cashIn(-3, "first");
    const qint64 second = cashIn(-3, "second");
    shift(1, -3);
    openCompany(false);
    // The last argument limits the fault to one answer, so the next pass succeeds without
    // clearFaults().
    erp.failWithStatus("/incpag/send", 500, R"({"error_msg": "Cliente bloccato"})", true);

    pass();

    // Neither the rest of the list, nor the shifts, nor the stock refresh were tried.
    EXPECT_EQ(uploads(), QStringList{"/incpag/send"});
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -3);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -3);
    EXPECT_EQ(flagInviato("Turni", 1), -3);
    EXPECT_TRUE(erp.requestsAt("/db/get").empty());

    pass();

    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/incpag/send", "/incpag/send", "/turni/send"}));
    // Index 1 is the first post of the second pass: the failed payment has kept its place ahead of
    // the other one.
    EXPECT_EQ(QJsonDocument::fromJson(erp.requestsAt("/incpag/send").at(1).body)["guid"].toString(), "first");
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -1);
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
}

namespace {
// The rows of one table that each commit of the write handle changed, in commit order.
class CommitLog {
public:
    // SQLite holds one update hook and one commit hook for each connection, and setting one
    // replaces the hook before it. A handle can therefore serve only one log at a time.
    CommitLog(sqlite3* handle, const char* table) : m_handle(handle), m_table(table) {
        sqlite3_update_hook(m_handle, &CommitLog::updated, this);
        sqlite3_commit_hook(m_handle, &CommitLog::committed, this);
    }
    // The hooks hold a pointer to this object, so they are taken off before it goes away.
    ~CommitLog() {
        sqlite3_update_hook(m_handle, nullptr, nullptr);
        sqlite3_commit_hook(m_handle, nullptr, nullptr);
    }
    std::vector<std::set<qint64>> commits;

private:
    // SQLite calls this for each row written, before the commit. The row is only remembered here,
    // and a row written twice in one transaction is kept once.
    static void updated(void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
        auto* log = static_cast<CommitLog*>(self);
        if (log->m_table == table)
            log->m_open.insert(rowid);
    }
    static int committed(void* self) {
        // Hands over the rows gathered and leaves m_open empty for the next transaction. A commit
        // that wrote only other tables is logged as an empty set, so an exact comparison of the
        // list rules out such extra commits too.
        auto* log = static_cast<CommitLog*>(self);
        log->commits.push_back(std::exchange(log->m_open, {}));
        // Zero lets the commit go on; any other value would make SQLite roll it back.
        return 0;
    }
    sqlite3* m_handle;
    std::string m_table;
    std::set<qint64> m_open;
};
} // namespace

TEST_F(BackgroundSyncronizerTest, APassMarksAllItsRecordsBeingSentInOneCommitBeforeTheFirstUpload) {
    const qint64 first = cashIn(-3, "first");
    const qint64 second = cashIn(-3, "second");
    const qint64 third = cashIn(-3, "third");
    openCompany();
    // The delayed answer keeps the first upload under way long enough to read the flags while the
    // pass is still running.
    erp.delay("/incpag/send", 200, false);
    // Begun after the records are queued and the start-up is over, so that it holds the commits of
    // the pass alone.
    CommitLog log(local.db().writeHandle(), "IncassiPagamenti");

    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/incpag/send").size() == 1; }));
    for (const qint64 id : {first, second, third})
        EXPECT_EQ(flagInviato("IncassiPagamenti", id), -2);
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));

    // One commit marks the pass, then one records each outcome.
    EXPECT_EQ(log.commits,
              (std::vector<std::set<qint64>>{{first, second, third}, {first}, {second}, {third}}));
    for (const qint64 id : {first, second, third})
        EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
}

TEST_F(BackgroundSyncronizerTest, AFailedMarkingMarksNoneAndSendsNothing) {
    const qint64 first = cashIn(-3, "first");
    const qint64 second = cashIn(-3, "second");
    openCompany();
    // The trigger accepts the first record and refuses the second, so the marking fails halfway.
    // Both flags at -3 afterwards show that the first mark was taken back with the second. Other
    // values than -2 pass the trigger.
    local.db().executeScript(R"(CREATE TRIGGER refuseSecond BEFORE UPDATE OF flagInviato ON IncassiPagamenti
        WHEN NEW.guid = 'second' AND NEW.flagInviato = -2 BEGIN SELECT RAISE(ABORT, 'refused'); END;)");

    pass();

    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -3);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -3);

    local.db().executeScript("DROP TRIGGER refuseSecond;");
    pass();
    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/incpag/send"}));
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -1);
}

// For each kind two records wait, and the first is deleted after the pass has read it but before
// the marking. The list read earlier still names it, so an upload built on that list alone would
// send a record the user has removed. The second record must go out as usual.
TEST_F(BackgroundSyncronizerTest, ARecordDeletedBetweenThePassReadingAndMarkingItIsNotUploaded) {
    struct Case {
        const char* table;
        const char* path;
        std::function<qint64(const QString& guid)> queue;
    };
    const QList<Case> cases{
        {"DocT", "/documento/send",
         [this](const QString& guid) {
             return document(-3, guid);
         }},
        {"InvT", "/rilevazione/send",
         [this](const QString& guid) {
             return stockCount(-3, guid);
         }},
        {"IncassiPagamenti", "/incpag/send",
         [this](const QString& guid) {
             return cashIn(-3, guid);
         }},
    };
    openCompany();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 deleted = c.queue(QStringLiteral("deleted-") + c.table);
        const qint64 kept = c.queue(QStringLiteral("kept-") + c.table);
        // The macro ends the test if an ASSERT failed inside the helper; by itself such a failure
        // would only return from the helper.
        ASSERT_NO_FATAL_FAILURE(
            passAroundWrite(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(c.table), {deleted}));

        QStringList sent;
        for (const auto& request : erp.requestsAt(QString::fromLatin1(c.path)))
            sent << QJsonDocument::fromJson(request.body)["guid"].toString();
        EXPECT_EQ(sent, QStringList{QStringLiteral("kept-") + c.table});
        EXPECT_EQ(flagInviato(c.table, kept), -1);
    }
}

// The pass first reads shift number 2 and finds the payment in order. After the marking it reads
// 2.5, which is no integer, so the record goes back from -2 to -3 and nothing is posted.
TEST_F(BackgroundSyncronizerTest, ARecordThatCannotBeReadAgainAfterItsMarkingGoesBackToSend) {
    const qint64 id = cashIn(-3);
    openCompany();
    // A change that breaks the record's payload lands between the pass's reading and its marking: the
    // reading after the marking keeps it back.
    ASSERT_NO_FATAL_FAILURE(passAroundWrite("UPDATE IncassiPagamenti SET turno = 2.5 WHERE id = ?", {id}));

    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    // The description names the field at fault and gives the day of dataReg. Once the number is
    // whole again, the next pass sends the payment with no further step.
    EXPECT_EQ(waitForTask(BackgroundSyncronizer::waitingRecord()),
              "Pagamento del 05/03/2024: valore non valido nel campo «Turno», invio non eseguito");
    local.db().execute("UPDATE IncassiPagamenti SET turno = 2 WHERE id = ?", {id});
    pass();
    EXPECT_EQ(uploads(), QStringList{"/incpag/send"});
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
}

// Without the table of the rows the whole list of counts cannot be read, so there is no single
// record to blame. The count must still return to -3; left at -2 it would wait for the next
// start-up to be put back.
TEST_F(BackgroundSyncronizerTest, AListWhoseReadingFailsAfterItsMarkingPutsItsRecordsBackToSend) {
    const qint64 id = stockCount(-3);
    openCompany();
    // Not a value of one record: the rows' table goes away between the pass's reading and its marking.
    ASSERT_NO_FATAL_FAILURE(passAroundWrite("ALTER TABLE InvR RENAME TO InvRAltrove", {}));

    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(flagInviato("InvT", id), -3);
    local.db().execute("ALTER TABLE InvRAltrove RENAME TO InvR");
    pass();
    EXPECT_EQ(uploads(), QStringList{"/rilevazione/send"});
    EXPECT_EQ(flagInviato("InvT", id), -1);
}

// The server stores the record but its answer is lost, so the device cannot know of the success
// and keeps the record at -3. The repeat must carry the same body, and the server must end up with
// one copy of the record.
TEST_F(BackgroundSyncronizerTest, ADroppedAnswerLeavesTheRecordToSendAndTheServerStoresItOnce) {
    struct Case {
        const char* path;
        const char* table;
        std::function<qint64(const QString& guid)> queue;
        // Picks the list in which the server collects this kind, so that one loop can check all
        // three.
        QJsonArray FakeErpServer::*received;
    };
    openCompany();
    for (const Case& c :
         {Case{"/documento/send", "DocT", [this](const QString& guid) { return document(-3, guid); },
               &FakeErpServer::documentiRicevuti},
          Case{"/rilevazione/send", "InvT", [this](const QString& guid) { return stockCount(-3, guid); },
               &FakeErpServer::rilevazioniRicevute},
          Case{"/incpag/send", "IncassiPagamenti", [this](const QString& guid) { return cashIn(-3, guid); },
               &FakeErpServer::incassiRicevuti}}) {
        SCOPED_TRACE(c.path);
        const qint64 id = c.queue(QString("guid of ") + c.path);
        // Every answer is lost, also that of the network layer's own repeat on a reused connection.
        erp.dropConnectionAfterAnswer(c.path);

        pass();
        EXPECT_EQ(flagInviato(c.table, id), -3);
        // The lost posts are counted and not assumed, since the network layer may have repeated
        // the request by itself. The pass after the fault is cleared must add exactly one.
        const size_t lost = erp.requestsAt(c.path).size();
        erp.clearFaults();
        pass();

        EXPECT_EQ(flagInviato(c.table, id), -1);
        const auto posts = erp.requestsAt(c.path);
        ASSERT_EQ(posts.size(), lost + 1);
        for (const auto& post : posts)
            EXPECT_EQ(post.body, posts.front().body);
        EXPECT_EQ((erp.*c.received).size(), 1);
    }
}

// The server holds its answer to the open shift while the day is closed. That answer is about the
// shift as it was, so it must not mark the closed one as sent: the flag stays at -3. The next pass
// posts shift 1 again, now with its end, together with shift 2, which exists since the closing.
TEST_F(BackgroundSyncronizerTest, ADayClosedWhileItsShiftUploadsSendsTheClosedShiftInTheNextPass) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 5), QTime(18, 30, 0)));
    shift(1, -3);
    openCompany();
    erp.setHoldingAnswers(true);
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/turni/send").size() == 1; }));

    ScriptedViewContext view;
    EXPECT_EQ(waitForTask(Sommario::confirm(view)), std::optional<bool>(true));
    // Holding is switched off before the held answer is let go, so that the requests that follow
    // are answered at once.
    erp.setHoldingAnswers(false);
    erp.releaseAnswers();
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));

    EXPECT_EQ(flagInviato("Turni", 1), -3);
    pass();
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    EXPECT_EQ(flagInviato("Turni", 2), -1);
    QJsonArray closures;
    for (const QJsonValue& received : std::as_const(erp.turniRicevuti))
        if (received["id"] == 1)
            closures.append(received);
    // The last post is the one that counts, as the earlier one was made before the closing. 18:30
    // in Rome is 17:30 in UTC.
    EXPECT_EQ(closures.last()["fine"], "2024-03-05T17:30:00.000Z");
}

// Here the closing comes before the marking. The body posted must then already carry the end of
// the shift, although the pass had read it open, and shift 1 is done within that one pass. Shift 2
// is checked only after a second pass.
TEST_F(BackgroundSyncronizerTest, AShiftClosedBetweenThePassReadingAndMarkingItIsSentClosed) {
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 5), QTime(18, 30, 0)));
    shift(1, -3);
    openCompany();
    // A long write holds the database: the closing of the day waits behind it, the pass reads the open
    // shift and then waits behind the closing to mark it.
    auto held = local.db().beginTransaction();
    ScriptedViewContext view;
    auto closing = Sommario::confirm(view);
    eventbus().fire(ForceSync{});
    processEventsFor(300ms);
    // Nothing may be out yet: the pass is still waiting for its turn to mark.
    ASSERT_TRUE(uploads().isEmpty());
    held->rollback();
    EXPECT_EQ(waitForTask(std::move(closing)), std::optional<bool>(true));
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));

    QJsonArray closures;
    for (const QJsonValue& received : std::as_const(erp.turniRicevuti))
        if (received["id"] == 1)
            closures.append(received);
    ASSERT_FALSE(closures.isEmpty());
    EXPECT_EQ(closures.last()["fine"], "2024-03-05T17:30:00.000Z");
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    pass();
    EXPECT_EQ(flagInviato("Turni", 2), -1);
}

// The change is written while the server holds its answer, and it sets the flag to -3 again. The
// answer then confirms the older content and must leave that -3 alone; a -1 written over it would
// keep the change from ever being sent.
TEST_F(BackgroundSyncronizerTest, ARecordChangedWhileItsUploadWaitsGoesWithItsChangeInTheNextPass) {
    struct Case {
        const char* table;
        const char* path;
        std::function<qint64()> queue;
        const char* change; // the column changed, queued again
        QJsonArray FakeErpServer::*received;
    };
    openCompany();
    for (const Case& c : {Case{"DocT", "/documento/send", [this] { return document(-3); }, "note",
                               &FakeErpServer::documentiRicevuti},
                          Case{"InvT", "/rilevazione/send", [this] { return stockCount(-3); }, "descrizione",
                               &FakeErpServer::rilevazioniRicevute}}) {
        SCOPED_TRACE(c.table);
        const qint64 id = c.queue();
        erp.setHoldingAnswers(true);
        // The passes of the earlier case are already counted, so the wait compares with the count
        // of this moment.
        const int before = passes;
        eventbus().fire(ForceSync{});
        ASSERT_TRUE(processEventsUntil([&] { return erp.heldAnswers() == 1; }));
        local.db().execute(
            QString("UPDATE %1 SET %2 = 'cambiata', flagInviato = -3 WHERE id = ?").arg(c.table, c.change),
            {id});
        erp.setHoldingAnswers(false);
        erp.releaseAnswers();
        ASSERT_TRUE(processEventsUntil([&] { return passes > before; }));
        EXPECT_EQ(flagInviato(c.table, id), -3);

        pass();

        EXPECT_EQ(flagInviato(c.table, id), -1);
        // Two posts but one stored record: the second, with the changed text, has taken the place
        // of the first at the server.
        EXPECT_EQ(erp.requestsAt(c.path).size(), 2u);
        ASSERT_EQ((erp.*c.received).size(), 1);
        EXPECT_EQ((erp.*c.received)[0].toObject()[QLatin1String(c.change)], "cambiata");
    }
}

// The text in error_msg is stored with the document and follows its description when the waiting
// record is asked for. dataInvio stays empty, as the document has not been sent. The count is held
// back too, because documents go first and a server error ends the pass.
TEST_F(BackgroundSyncronizerTest, AFailedDocumentKeepsTheServersTextAndHoldsBackTheCounts) {
    const qint64 doc = document(-3);
    const qint64 count = stockCount(-3);
    openCompany();
    erp.failWithStatus("/documento/send", 500, R"({"error_msg": "Numero gia' usato"})", true);

    pass();

    EXPECT_EQ(uploads(), QStringList{"/documento/send"});
    EXPECT_EQ(flagInviato("DocT", doc), -3);
    EXPECT_EQ(stored("DocT", doc, "sendResult").toString(), "Numero gia' usato");
    EXPECT_TRUE(stored("DocT", doc, "dataInvio").isNull());
    EXPECT_EQ(flagInviato("InvT", count), -3);
    EXPECT_EQ(waitForTask(BackgroundSyncronizer::waitingRecord()),
              "Documento FT n° 12/A del 05/03/2024: Numero gia' usato");

    pass();

    EXPECT_EQ(uploads(), (QStringList{"/documento/send", "/documento/send", "/rilevazione/send"}));
    EXPECT_EQ(flagInviato("DocT", doc), -1);
    EXPECT_EQ(stored("DocT", doc, "sendResult").toString(), "Ok");
    EXPECT_EQ(flagInviato("InvT", count), -1);
}

// Each pass gets one step further. In the first the payment is refused and the shift is not tried;
// in the second the payment goes and the shift is refused; in the third the shift goes. That makes
// two posts for each path, four in all.
TEST_F(BackgroundSyncronizerTest, ACashInOrAShiftTheServerRefusesKeepsItsTextWhileItWaits) {
    const qint64 payment = cashIn(-3);
    shift(1, -3);
    openCompany();
    const struct {
        const char* path;
        const char* table;
        qint64 id;
        const char* waiting;
    } refused[] = {
        {"/incpag/send", "IncassiPagamenti", payment, "Pagamento del 05/03/2024: Fornitore bloccato"},
        {"/turni/send", "Turni", 1, "Turno 1 del 05/03/2024: Fornitore bloccato"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.path);
        erp.failWithStatus(r.path, 500, R"({"error_msg": "Fornitore bloccato"})", true);

        pass();

        EXPECT_EQ(flagInviato(r.table, r.id), -3);
        EXPECT_EQ(stored(r.table, r.id, "sendResult").toString(), "Fornitore bloccato");
        EXPECT_EQ(waitForTask(BackgroundSyncronizer::waitingRecord()), r.waiting);
    }

    pass();

    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/incpag/send", "/turni/send", "/turni/send"}));
    for (const auto& r : refused) {
        EXPECT_EQ(flagInviato(r.table, r.id), -1);
        EXPECT_EQ(stored(r.table, r.id, "sendResult").toString(), "Ok");
    }
}

// JSON has no infinity, so the article's value is posted as null. It belongs to the article that
// travels along with the row and not to the document itself, so the document still goes, and so
// does all that comes after it.
TEST_F(BackgroundSyncronizerTest, AnArticleValueThatIsNotANumberTravelsAsNullAndHoldsBackNothing) {
    const qint64 doc = document(-3);
    // SQLite keeps an overflowing real of the server's database as infinity.
    local.db().execute("UPDATE Articoli SET lottoRiordino = ? WHERE codice = '00001'",
                       {std::numeric_limits<double>::infinity()});
    const qint64 count = stockCount(-3);
    const qint64 payment = cashIn(-3);
    openCompany(false);

    pass();

    ASSERT_EQ(uploads(), (QStringList{"/documento/send", "/rilevazione/send", "/incpag/send"}));
    const QJsonObject articolo = QJsonDocument::fromJson(erp.requestsAt("/documento/send").at(0).body)
                                     .object()["righe"][0]["articolo"]
                                     .toObject();
    EXPECT_EQ(articolo["codice"], "00001");
    EXPECT_TRUE(articolo.contains("lottoRiordino"));
    EXPECT_TRUE(articolo["lottoRiordino"].isNull());
    EXPECT_EQ(flagInviato("DocT", doc), -1);
    EXPECT_EQ(flagInviato("InvT", count), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", payment), -1);
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
}

// One of the two faulty documents holds infinity in a row's price, the other in its total. Such a
// record is refused on the device before any post, and unlike a server error this does not end the
// pass: the good document, the count, the payment and the stock refresh all go through.
TEST_F(BackgroundSyncronizerTest,
       ADocumentWhoseOwnAmountIsNotANumberStaysToSendWithItsReasonAndThePassGoesOn) {
    const double infinite = std::numeric_limits<double>::infinity();
    const qint64 badPrice = document(-3, "prezzo");
    local.db().execute("UPDATE DocR SET prezzo = ? WHERE idDoc = ?", {infinite, badPrice});
    // As an older version stored it: confirmed with a total that is not a number.
    const qint64 badTotal = document(-3, "totale");
    local.db().execute("UPDATE DocT SET totaleDoc = ? WHERE id = ?", {infinite, badTotal});
    const qint64 good = document(-3, "buono");
    const qint64 count = stockCount(-3);
    const qint64 payment = cashIn(-3);
    openCompany(false);

    pass();

    ASSERT_EQ(uploads(), (QStringList{"/documento/send", "/rilevazione/send", "/incpag/send"}));
    EXPECT_EQ(QJsonDocument::fromJson(erp.requestsAt("/documento/send").at(0).body)["guid"], "buono");
    // A fault in a row is described with the number and the text of the row, a fault in the head
    // with the document alone.
    const struct {
        qint64 id;
        const char* reason;
    } refused[] = {{badPrice,
                    "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo "
                    "«Prezzo», invio non eseguito"},
                   {badTotal, "Documento FT n° 12/A del 05/03/2024: valore non valido nel campo «Totale "
                              "documento», invio non eseguito"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.reason);
        EXPECT_EQ(flagInviato("DocT", r.id), -3);
        EXPECT_EQ(stored("DocT", r.id, "sendResult").toString(), r.reason);
        EXPECT_TRUE(stored("DocT", r.id, "dataInvio").isNull());
    }
    EXPECT_EQ(flagInviato("DocT", good), -1);
    EXPECT_EQ(flagInviato("InvT", count), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", payment), -1);
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
    // A refused document still counts as waiting, although the pass has gone on to its end.
    EXPECT_TRUE(waitForTask(BackgroundSyncronizer::haveToSend()));

    // Each pass refuses them again, and sends nothing twice.
    pass();
    // Still the three uploads of the first pass: the refused documents were looked at again
    // without a post, and those already sent were not repeated.
    EXPECT_EQ(uploads().size(), 3);
    EXPECT_EQ(flagInviato("DocT", badTotal), -3);
}

// The same rule for the two other kinds, with infinity in a count's row and minus infinity in a
// payment's amount. The faulty record is queued first in each kind, so a good one among the
// uploads shows that the list was not given up at the fault.
TEST_F(BackgroundSyncronizerTest, ACountOrACashInWhoseOwnAmountIsNotANumberStaysToSendAndThePassGoesOn) {
    const double infinite = std::numeric_limits<double>::infinity();
    const qint64 badCount = stockCount(-3, "conteggio");
    local.db().execute("UPDATE InvR SET qtaConf = ? WHERE idInv = ?", {infinite, badCount});
    const qint64 goodCount = stockCount(-3, "buona");
    const qint64 badPayment = cashIn(-3, "pagamento");
    local.db().execute("UPDATE IncassiPagamenti SET importoCassa3 = ? WHERE id = ?", {-infinite, badPayment});
    const qint64 goodPayment = cashIn(-3, "buono");
    shift(1, -3);
    openCompany(false);

    pass();

    EXPECT_EQ(uploads(), (QStringList{"/rilevazione/send", "/incpag/send", "/turni/send"}));
    EXPECT_EQ(QJsonDocument::fromJson(erp.requestsAt("/rilevazione/send").at(0).body)["guid"], "buona");
    EXPECT_EQ(QJsonDocument::fromJson(erp.requestsAt("/incpag/send").at(0).body)["guid"], "buono");
    EXPECT_EQ(flagInviato("InvT", badCount), -3);
    EXPECT_EQ(
        stored("InvT", badCount, "sendResult").toString(),
        "Rilevazione Scaffale A del 05/03/2024, riga 1: valore non valido nel campo «Confezioni», invio "
        "non eseguito");
    EXPECT_EQ(flagInviato("IncassiPagamenti", badPayment), -3);
    EXPECT_EQ(flagInviato("InvT", goodCount), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", goodPayment), -1);
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
}

namespace {
// A value that no upload carries as it is, stored in a record queued among good records of every kind.
struct BadValue {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other names.
    const char* name;
    // "Articoli" for the article of a document's row, else the table where the record keeps the value.
    const char* table;
    const char* column;
    QVariant value;
    // Why the record stays to send; empty when it goes, with the value as null in its row's article.
    const char* reason;
    // The value written over the bad one to let the record go; not used when the reason is empty.
    // Left empty beside a reason it stores NULL, as for the discount sconto1.
    QVariant mended;
};

// GoogleTest finds this by the type of its argument and prints the name in its messages; without
// it a failure would show the raw bytes of the struct.
void PrintTo(const BadValue& bad, std::ostream* out) {
    *out << bad.name;
}

// Runs the same story for each bad value. queueBad() stores a sound record and spoils one column,
// record() says where its state is kept and where it is posted, and spoil() serves a second time
// to put the mended value in.
class OneBadValueTest : public BackgroundSyncronizerTest, public ::testing::WithParamInterface<BadValue> {
protected:
    // Queues the record that holds the bad value: a document, a count or a cash-in from a customer.
    qint64 queueBad() {
        const BadValue& bad = GetParam();
        const QString table(bad.table);
        // The value goes into an article of its own, 00002, and the document's row is moved over
        // to it. The good documents share article 00001 and would otherwise carry the bad value as
        // well.
        if (table == "Articoli") {
            local.insert("Articoli", {{"codice", "00002"},
                                      {"descrizione", "Dadi"},
                                      {"codiceIVA", "22"},
                                      {"enabled", -1},
                                      {bad.column, bad.value}});
            const qint64 id = document(-3, "cattivo");
            local.db().execute("UPDATE DocR SET articolo = '00002', descrizione = 'Dadi' WHERE idDoc = ?",
                               {id});
            return id;
        }
        // A settled item in Scadenze belongs to a cash-in and a row in InvR to a count; what
        // remains belongs to a document.
        const bool isCashIn = table == "IncassiPagamenti" || table == "Scadenze";
        const qint64 id = table == "InvR" ? stockCount(-3, "cattivo")
                          : isCashIn      ? cashIn(-3, "cattivo")
                                          : document(-3, "cattivo");
        // cashIn() stores a payment to a supplier. With C the record is one from a customer, which
        // the reasons call "Incasso" and not "Pagamento".
        if (isCashIn)
            local.db().execute("UPDATE IncassiPagamenti SET flagCF = 'C' WHERE id = ?", {id});
        // The serial made from the cash-in's id ties the settled item to it, so the item is read
        // into that cash-in's upload.
        if (table == "Scadenze")
            local.insert("Scadenze", {{"local", -1},
                                      {"serialeScad", Scadenze::serialOf(id)},
                                      {"numeroScad", 1},
                                      {"tipo", "P"},
                                      {"flagCF", "C"},
                                      {"clienteFornitore", "00042"},
                                      {"dataScad", "2024-03-05"},
                                      {"tipoDoc", "FT"},
                                      {"importo", 120.25}});
        // All other columns hold good values by now, so this one alone can keep the record back.
        spoil(bad.value, id);
        return id;
    }
    // Each table is reached by its own link: InvR by idInv, DocR by idDoc, Scadenze by the serial,
    // the rest by id. It does not suit Articoli, where the id of the document would pick the wrong
    // row; that case returns earlier, both in queueBad() and in the test.
    void spoil(const QVariant& value, qint64 id) {
        const QString table(GetParam().table);
        const QString where = table == "InvR"       ? "idInv = ?"
                              : table == "DocR"     ? "idDoc = ?"
                              : table == "Scadenze" ? "serialeScad = ?"
                                                    : "id = ?";
        const QVariant of = table == "Scadenze" ? QVariant(Scadenze::serialOf(id)) : QVariant(id);
        local.db().execute(QString("UPDATE %1 SET %2 = ? WHERE %3").arg(table, GetParam().column, where),
                           {value, of});
    }
    // The table of the record that holds the value, and the path it is posted to.
    std::pair<QString, QString> record() const {
        const QString table(GetParam().table);
        if (table == "InvR")
            return {"InvT", "/rilevazione/send"};
        if (table == "IncassiPagamenti" || table == "Scadenze")
            return {"IncassiPagamenti", "/incpag/send"};
        // This covers Articoli and DocR as well, since an article and a row travel inside their
        // document and have no state of their own.
        return {"DocT", "/documento/send"};
    }
};
} // namespace

// Good records are queued before and after the bad one. Those after it show that the pass gets
// past the fault, and the comparison of whole lists shows that the order is kept.
TEST_P(OneBadValueTest, OnlyTheRecordHoldingItWaitsWithItsReasonAndGoesOnceMended) {
    const BadValue& bad = GetParam();
    const bool waits = *bad.reason != '\0';
    document(-3, "doc-prima");
    stockCount(-3, "ril-prima");
    cashIn(-3, "inc-prima");
    shift(1, -3);
    const qint64 id = queueBad();
    document(-3, "doc-dopo");
    stockCount(-3, "ril-dopo");
    cashIn(-3, "inc-dopo");
    openCompany(false);

    pass();

    // What each path receives if the bad record stays behind. If it goes, its guid takes the
    // middle place, as in doc-prima, cattivo, doc-dopo.
    QMap<QString, QStringList> expected = {{"/documento/send", {"doc-prima", "doc-dopo"}},
                                           {"/rilevazione/send", {"ril-prima", "ril-dopo"}},
                                           {"/incpag/send", {"inc-prima", "inc-dopo"}},
                                           {"/turni/send", {"1"}}};
    const auto [table, path] = record();
    if (!waits)
        expected[path].insert(1, "cattivo");
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(posted(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
    EXPECT_EQ(waitForTask(BackgroundSyncronizer::haveToSend()), waits);
    if (!waits) {
        EXPECT_EQ(flagInviato(table, id), -1);
        // Index 1, because the record was queued second of the three documents.
        const QJsonObject articolo = QJsonDocument::fromJson(erp.requestsAt(path).at(1).body)
                                         .object()["righe"][0]["articolo"]
                                         .toObject();
        EXPECT_EQ(articolo["codice"], "00002");
        EXPECT_EQ(articolo["descrizione"], "Dadi");
        EXPECT_EQ(articolo["enabled"], true);
        EXPECT_TRUE(articolo.contains(bad.column));
        EXPECT_TRUE(articolo[bad.column].isNull());
        return;
    }
    EXPECT_EQ(flagInviato(table, id), -3);
    EXPECT_EQ(stored(table, id, "sendResult").toString(), QString(bad.reason));
    ScriptedViewContext view;
    // While the record waits, an update of the data from the server is refused, and its message
    // ends with the very reason stored with the record.
    EXPECT_FALSE(waitForTask(DatabaseUpdater::updateDatabaseFromServer(view, false, false)));
    ASSERT_EQ(view.toasts.size(), 1u);
    EXPECT_EQ(view.toasts[0].text,
              QString("Impossibile procedere con l'aggiornamento dei dati. Ci sono ancora "
                      "dati in sospeso da inviare.\n") +
                  bad.reason);

    spoil(bad.mended, id);
    pass();

    // The mended record goes in the second pass and so comes last on its path, behind the two that
    // went in the first.
    expected[path] << "cattivo";
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(posted(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(flagInviato(table, id), -1);
    EXPECT_FALSE(waitForTask(BackgroundSyncronizer::haveToSend()));
}

// Values in an article have an empty reason and go as null; those of a record's own keep it back.
// Besides infinity and text there are finite numbers that do not fit: 2.5 is no integer, and 1e20
// lies beyond the 64-bit range of about 9.2e18. A description leaves out a part it cannot read:
// with an infinite number the document is named by its date alone, with a bad date by its number
// alone.
INSTANTIATE_TEST_SUITE_P(
    Values, OneBadValueTest,
    ::testing::Values(
        BadValue{"ArticleIntegerHoldingAFraction", "Articoli", "imagesCount", 2.5, "", {}},
        BadValue{"ArticleIntegerHoldingInfinity",
                 "Articoli",
                 "anno",
                 std::numeric_limits<double>::infinity(),
                 "",
                 {}},
        BadValue{"ArticleIntegerHoldingText", "Articoli", "imagesCount", "molte", "", {}},
        BadValue{"DocumentNumberInfinite", "DocT", "numeroDoc", std::numeric_limits<double>::infinity(),
                 "Documento FT del 05/03/2024: valore non valido nel campo «Numero», invio non eseguito",
                 13.0},
        BadValue{"DocumentNumberBeyondIntegers", "DocT", "numeroDoc", 1e20,
                 "Documento FT n° 100000000000000000000/A del 05/03/2024: valore non valido nel campo "
                 "«Numero», invio non eseguito",
                 13.0},
        BadValue{"CountQuantityInfinite", "InvR", "quantita", std::numeric_limits<double>::infinity(),
                 "Rilevazione Scaffale A del 05/03/2024, riga 1: valore non valido nel campo «Quantità», "
                 "invio non eseguito",
                 6.0},
        BadValue{"CashInAmountInfinite", "IncassiPagamenti", "importoCassa3",
                 std::numeric_limits<double>::infinity(),
                 "Incasso del 05/03/2024: valore non valido nel campo «Importo cassa 3», invio non eseguito",
                 120.25},
        // SQLite keeps a text that is no number as it is, even in a REAL column.
        BadValue{"ArticleFlagHoldingText", "Articoli", "lottoAuto", "si", "", {}},
        BadValue{
            "DocumentRowQuantityText", "DocR", "quantita", "abc",
            "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo «Quantità», "
            "invio non eseguito",
            2.0},
        BadValue{"DocumentRowPriceText", "DocR", "prezzo", "abc",
                 "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo «Prezzo», "
                 "invio non eseguito",
                 10.0},
        BadValue{
            "DocumentRowDiscountText",
            "DocR",
            "sconto1",
            "abc",
            "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo «Sconto 1», "
            "invio non eseguito",
            {}},
        BadValue{"DocumentTotalText", "DocT", "totaleDoc", "abc",
                 "Documento FT n° 12/A del 05/03/2024: valore non valido nel campo «Totale documento», invio "
                 "non eseguito",
                 -24.4},
        BadValue{"DocumentDateText", "DocT", "dataDoc", "abc",
                 "Documento FT n° 12/A: valore non valido nel campo «Data», invio non eseguito",
                 "2024-03-05 10:15:00"},
        BadValue{"DocumentDateNotADay", "DocT", "dataDoc", "31/02/2026",
                 "Documento FT n° 12/A: valore non valido nel campo «Data», invio non eseguito",
                 "2024-03-05 10:15:00"},
        BadValue{
            "DocumentRowReturnFlagText", "DocR", "flagReso", "abc",
            "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo «Reso», invio "
            "non eseguito",
            -1},
        BadValue{"DocumentEMailFlagText", "DocT", "flagSendMail", "abc",
                 "Documento FT n° 12/A del 05/03/2024: valore non valido nel campo «Invia E-Mail», invio non "
                 "eseguito",
                 0},
        BadValue{"CountQuantityText", "InvR", "quantita", "abc",
                 "Rilevazione Scaffale A del 05/03/2024, riga 1: valore non valido nel campo «Quantità», "
                 "invio non eseguito",
                 6.0},
        BadValue{"CashInAmountText",
                 "IncassiPagamenti",
                 "importoCassa1",
                 "abc",
                 "Incasso del 05/03/2024: valore non valido nel campo «Importo cassa 1», invio non eseguito",
                 {}},
        BadValue{"CashInSettledAmountText", "Scadenze", "importo", "abc",
                 "Incasso del 05/03/2024, riga 1: valore non valido nel campo «Importo saldato», invio non "
                 "eseguito",
                 120.25},
        BadValue{"CashInRoundingText", "IncassiPagamenti", "importoCassaAbbuoni", "abc",
                 "Incasso del 05/03/2024: valore non valido nel campo «Abbuoni», invio non eseguito", 0.5},
        BadValue{"CashInOffTheBooksFlagText", "IncassiPagamenti", "flagExtra", "abc",
                 "Incasso del 05/03/2024: valore non valido nel campo «Extracontabile», invio non eseguito",
                 0},
        BadValue{"CashInAdvanceFlagText", "IncassiPagamenti", "flagAnticipo", "abc",
                 "Incasso del 05/03/2024: valore non valido nel campo «Anticipo», invio non eseguito", 0},
        BadValue{"CashInTransportDocumentFlagText", "IncassiPagamenti", "isDDT", "abc",
                 "Incasso del 05/03/2024: valore non valido nel campo «DDT», invio non eseguito", 0},
        BadValue{"CashInSettledDueDateOutOfRange", "Scadenze", "dataScad", "2024-02-30",
                 "Incasso del 05/03/2024, riga 1: valore non valido nel campo «Scadenza», invio non eseguito",
                 "2024-03-05"},
        BadValue{"CashInSettledDocumentDateOutOfRange", "Scadenze", "dataDoc", "2024-03-05 24:00:00",
                 "Incasso del 05/03/2024, riga 1: valore non valido nel campo «Data documento», invio non "
                 "eseguito",
                 "2024-03-04"}),
    [](const ::testing::TestParamInfo<BadValue>& info) { return info.param.name; });

namespace {
// A date of a record's own, as the upload posts it, and why the record stays to send when the date names
// no moment as written.
struct OwnDate {
    // The first half of the test's name; the name of the stored date follows after an underscore.
    const char* name;
    const char* table;
    const char* column;
    // Where the posted record carries it: under `rowsKey`, in its first row, when set.
    const char* rowsKey;
    // The key can differ from the column: dataDoc of a document is posted as data.
    const char* postedKey;
    const char* reason;
};

// A stored date, and the instant posted for it in Europe/Rome; null when the record stays to send.
struct StoredDate {
    const char* name;
    const char* text;
    const char* posted;
};

void PrintTo(const OwnDate& place, std::ostream* out) {
    *out << place.name;
}

void PrintTo(const StoredDate& date, std::ostream* out) {
    *out << date.text;
}

// Each test joins one place with one date. queue() stores that date in that place among good
// records, and the test then expects either the reason of the place or the instant of the date.
class OwnDateTest : public BackgroundSyncronizerTest,
                    public ::testing::WithParamInterface<std::tuple<OwnDate, StoredDate>> {
protected:
    const OwnDate& place() const { return std::get<0>(GetParam()); }
    const StoredDate& date() const { return std::get<1>(GetParam()); }

    // The record holding the date, among good records of every kind; a shift is known by its id.
    QString queue() {
        document(-3, "doc-prima");
        stockCount(-3, "ril-prima");
        cashIn(-3, "inc-prima");
        shift(1, -3);
        const QString table(place().table);
        // Shifts get their ids from the test: 1 and 3 are good and 2 is the one that holds the
        // date, which puts it between them. For the other kinds the id is replaced by the one the
        // insertion returns.
        qint64 id = 2;
        if (table == "Turni")
            shift(id, -3);
        else
            id = table == "InvT"               ? stockCount(-3, "data")
                 : table == "IncassiPagamenti" ? cashIn(-3, "data")
                                               : document(-3, "data");
        // A row is reached through the id of its document, so this works because each document
        // here has a single row.
        local.db().execute(QString("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                               .arg(table, place().column, table == "DocR" ? "idDoc" : "id"),
                           {date().text, id});
        document(-3, "doc-dopo");
        stockCount(-3, "ril-dopo");
        cashIn(-3, "inc-dopo");
        shift(3, -3);
        // The local id serves to read the flag and the reason afterwards, while the value returned
        // is the key under which the server sees the record. For a date in a row the id is that of
        // the document.
        recordId = id;
        return table == "Turni" ? QString::number(id) : QString("data");
    }

    std::pair<QString, QString> record() const {
        const QString table(place().table);
        if (table == "InvT")
            return {"InvT", "/rilevazione/send"};
        if (table == "IncassiPagamenti")
            return {"IncassiPagamenti", "/incpag/send"};
        if (table == "Turni")
            return {"Turni", "/turni/send"};
        return {"DocT", "/documento/send"};
    }

    qint64 recordId = 0;
};
} // namespace

// A date without a posted instant must keep its record at -3 with the reason stored. Any other
// must arrive in second place on its path, carrying exactly that instant. In both cases the good
// records go out.
TEST_P(OwnDateTest, ADateNamingNoMomentKeepsItsRecordBackAndAnyOtherIsPostedAsThatMoment) {
    const QString key = queue();
    openCompany(false);

    pass();

    const bool sent = date().posted != nullptr;
    QMap<QString, QStringList> expected = {{"/documento/send", {"doc-prima", "doc-dopo"}},
                                           {"/rilevazione/send", {"ril-prima", "ril-dopo"}},
                                           {"/incpag/send", {"inc-prima", "inc-dopo"}},
                                           {"/turni/send", {"1", "3"}}};
    const auto [table, path] = record();
    if (sent)
        expected[path].insert(1, key);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(posted(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(waitForTask(BackgroundSyncronizer::haveToSend()), !sent);
    if (!sent) {
        EXPECT_EQ(flagInviato(table, recordId), -3);
        EXPECT_EQ(stored(table, recordId, "sendResult").toString(), QString(place().reason));
        return;
    }
    EXPECT_EQ(flagInviato(table, recordId), -1);
    QJsonObject body = QJsonDocument::fromJson(erp.requestsAt(path).at(1).body).object();
    // The date of a row lies in the first entry of the rows, so the check goes on with that entry
    // in place of the body.
    if (place().rowsKey)
        body = body[place().rowsKey][0].toObject();
    EXPECT_EQ(body[place().postedKey], date().posted);
}

// Five places by eleven dates make 55 tests. 29 February exists in 2024 but not in 2026, and an
// hour of 24 or a second of 60 is refused and not carried over into the next day or minute. A bad
// zone offset is enough to refuse a sound date. Of the two good dates, 2024-02-29 means midnight
// in Rome and is posted as 23:00Z on the 28th.
INSTANTIATE_TEST_SUITE_P(
    Values, OwnDateTest,
    ::testing::Combine(
        ::testing::Values(
            OwnDate{"Document", "DocT", "dataDoc", nullptr, "data",
                    "Documento FT n° 12/A: valore non valido nel campo «Data», invio non eseguito"},
            OwnDate{
                "DocumentRow", "DocR", "lottoScadenza", "righe", "lottoScadenza",
                "Documento FT n° 12/A del 05/03/2024, riga 1 (Viti): valore non valido nel campo «Scadenza "
                "lotto», invio non eseguito"},
            OwnDate{"Count", "InvT", "data", nullptr, "data",
                    "Rilevazione Scaffale A: valore non valido nel campo «Data», invio non eseguito"},
            OwnDate{"CashIn", "IncassiPagamenti", "dataReg", nullptr, "dataReg",
                    "Pagamento: valore non valido nel campo «Data», invio non eseguito"},
            OwnDate{"Shift", "Turni", "inizio", nullptr, "inizio",
                    "Turno 2: valore non valido nel campo «Inizio», invio non eseguito"}),
        ::testing::Values(
            StoredDate{"ThirtyFirstOfFebruary", "2026-02-31 09:00:00", nullptr},
            StoredDate{"TwentyNinthOfFebruaryOfACommonYear", "2026-02-29", nullptr},
            StoredDate{"ThirteenthMonth", "2026-13-01", nullptr},
            StoredDate{"ThirtyFirstOfApril", "2026-04-31", nullptr},
            StoredDate{"Hour24", "2026-02-28 24:00:00", nullptr},
            StoredDate{"Minute60", "2026-02-28 09:60:00", nullptr},
            StoredDate{"Second60", "2026-02-28 09:00:60", nullptr},
            StoredDate{"ZoneOffsetOf25Hours", "2026-02-28T09:00:00+25:00", nullptr},
            StoredDate{"ZoneOffsetOf75Minutes", "2026-02-28T09:00:00+01:75", nullptr},
            StoredDate{"TwentyNinthOfFebruaryOfALeapYear", "2024-02-29", "2024-02-28T23:00:00.000Z"},
            StoredDate{"LastSecondOfTheYear", "2026-12-31 23:59:59", "2026-12-31T22:59:59.000Z"})),
    [](const ::testing::TestParamInfo<std::tuple<OwnDate, StoredDate>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// The party 00042 has no row of its own in the local database. Neither the restart nor the second
// pass may take the document for unsent because of that, so the server sees one request in all.
TEST_F(BackgroundSyncronizerTest, ASentDocumentWhosePartyIsMissingLocallyIsNotSentAgain) {
    const qint64 doc = document(-3);
    openCompany();

    pass();
    BackgroundSyncronizer::stop();
    BackgroundSyncronizer::start();
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    pass();

    EXPECT_EQ(flagInviato("DocT", doc), -1);
    EXPECT_EQ(erp.requestsAt("/documento/send").size(), 1u);
}

// A record found at -2 at the start belongs to a pass that never stored its outcome. The start-up
// puts such records of all four kinds back to -3 before any pass has run, and leaves shift 2
// alone, as it is already at -1.
TEST_F(BackgroundSyncronizerTest, SendsCutOffByTheEndOfTheRunGoBackToSendBeforeTheFirstPass) {
    const qint64 id = cashIn(-2);
    shift(1, -2);
    shift(2, -1);
    const qint64 doc = document(-2);
    const qint64 count = stockCount(-2);

    openCompany();

    EXPECT_EQ(passes, 0);
    EXPECT_EQ(flagInviato("DocT", doc), -3);
    EXPECT_EQ(flagInviato("InvT", count), -3);
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    EXPECT_EQ(flagInviato("Turni", 1), -3);
    EXPECT_EQ(flagInviato("Turni", 2), -1);
    pass();
    EXPECT_EQ(uploads(),
              (QStringList{"/documento/send", "/rilevazione/send", "/incpag/send", "/turni/send"}));
}

// A company whose database could not be written when it opened resets and sends nothing; once the file can
// be written, the next ForceSync (or tick) opens the database again, finishes the start-up and sends.
TEST_F(BackgroundSyncronizerTest, AStartThatCouldNotWriteRunsOnceTheDatabaseCanBeWritten) {
    // Queued at -2, the count shows how far the synchroniser has come: it keeps -2 as long as the
    // start-up cannot write, and reaches -1 only after the reset and an upload.
    const qint64 count = stockCount(-2);
    params.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", true}}));
    const QString file = OVMDatabase::dbEx()->fileName();
    // The database is closed before its file is made unwritable and opened again afterwards, so
    // that the new connection is the one that meets the refusal.
    OVMDatabase::close();
    UnwritableFile unwritable(file);
    // Where the file stays writable all the same, the test would prove nothing and is skipped.
    if (!unwritable.made())
        GTEST_SKIP() << unwritable.why().toStdString();
    ASSERT_TRUE(OVMDatabase::open(local.name()));
    ASSERT_TRUE(OVMDatabase::writeRefusal());
    ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
    // Asks for the open connection at each call, because the database has been closed and opened
    // again since the fixture was built.
    const auto stored = [count] {
        return OVMDatabase::dbEx()->selectValue("SELECT flagInviato FROM InvT WHERE id = ?", {count});
    };

    eventbus().fire(ForceSync{});
    // There is no pass to wait for, so the test gives a wrong one 300 ms to show itself.
    processEventsFor(300ms);
    EXPECT_FALSE(BackgroundSyncronizer::instance().isReady());
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(stored(), -2);

    unwritable.release();
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return passes > 0; }));
    EXPECT_EQ(uploads(), QStringList{"/rilevazione/send"});
    EXPECT_EQ(stored(), -1);
}

// The delayed answer keeps the first pass running while a second payment and a second request
// arrive. After 300 ms more there has still been one pass, so the request was not saved for later;
// the second payment waits at -3 until a pass is asked for again.
TEST_F(BackgroundSyncronizerTest, AForceSyncDuringAPassIsDropped) {
    cashIn(-3, "first");
    openCompany();
    erp.delay("/incpag/send", 300, true);

    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/incpag/send").size() == 1; }));
    const qint64 later = cashIn(-3, "later");
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));
    processEventsFor(300ms);

    EXPECT_EQ(passes, 1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", later), -3);
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", later), -1);
}

// While the merge is held up by the open transaction, a request for a pass must neither start one
// nor send anything. When the merge has ended the payment is still at -3, and an ordinary pass
// sends it.
TEST_F(BackgroundSyncronizerTest, NoPassRunsWhileADataDownloadMerges) {
    const qint64 id = cashIn(-3);
    openCompany();
    // The merge has its download and waits for this transaction to end.
    auto held = local.db().beginTransaction();
    auto merge = DatabaseUpdater::fetchAndSync(true, 0);
    ASSERT_FALSE(DatabaseUpdater::isIdle());

    eventbus().fire(ForceSync{});
    processEventsFor(300ms);
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(uploads().isEmpty());

    held->rollback();
    waitForTask(std::move(merge));
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
}

// The answer arrives after stop(), so the pass ends but its outcome is not stored and the flag
// stays at -2. A request made while stopped starts nothing. The next start puts the payment back
// to -3 and the pass after it posts it again, yet the server holds it once.
TEST_F(BackgroundSyncronizerTest, AfterStopAnUploadInFlightRecordsNothingAndTheNextStartSendsItAgain) {
    const qint64 id = cashIn(-3);
    openCompany();
    erp.delay("/incpag/send", 300, true);
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/incpag/send").size() == 1; }));

    BackgroundSyncronizer::stop();
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -2);
    eventbus().fire(ForceSync{});
    processEventsFor(200ms);
    EXPECT_EQ(passes, 1);

    BackgroundSyncronizer::start();
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
    EXPECT_EQ(erp.incassiRicevuti.size(), 1);
}

// Both -3 and -2 hold an update back, while -1 and 0 let it through. When it is held back, the
// update returns false and its toast ends with the description of the record; for a count that is
// its text and its day.
TEST_F(BackgroundSyncronizerTest, RecordsToSendOrBeingSentHoldBackADataUpdateThatNamesThem) {
    struct Case {
        const char* table;
        int flagInviato;
        const char* waiting; // empty when none waits
    };
    openCompany();
    for (const Case& c :
         {Case{"DocT", -2, "Documento FT n° 12/A del 05/03/2024"}, Case{"DocT", -1, ""},
          Case{"InvT", -3, "Rilevazione Scaffale A del 05/03/2024"}, Case{"InvT", 0, ""},
          Case{"Turni", -2, "Turno 1 del 05/03/2024"}, Case{"Turni", -1, ""},
          Case{"IncassiPagamenti", -3, "Pagamento del 05/03/2024"}, Case{"IncassiPagamenti", 0, ""}}) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.flagInviato));
        const QString table(c.table);
        if (table == "DocT")
            document(c.flagInviato);
        else if (table == "InvT")
            stockCount(c.flagInviato);
        else if (table == "Turni")
            shift(1, c.flagInviato);
        else
            cashIn(c.flagInviato);
        const bool waits = *c.waiting != '\0';
        EXPECT_EQ(waitForTask(BackgroundSyncronizer::haveToSend()), waits);
        ScriptedViewContext view;
        EXPECT_EQ(waitForTask(DatabaseUpdater::updateDatabaseFromServer(view, false, false)), !waits);
        if (waits) {
            ASSERT_FALSE(view.toasts.empty());
            EXPECT_TRUE(view.toasts[0].text.endsWith(QString("da inviare.\n") + c.waiting))
                << view.toasts[0].text.toStdString();
        }
        // Empties the table so that the next case starts with nothing waiting, and so that shift 1
        // can be stored a second time.
        local.db().execute(QString("DELETE FROM %1").arg(c.table));
    }
}

namespace {
// Each statement SQLite begins on a connection opened while the log lives, with whether the interface
// thread ran it.
class StatementLog {
public:
    struct Statement {
        QString sql;
        bool onInterfaceThread;
    };

    // SQLite calls a registered function for each connection opened from then on in the whole
    // process. That is how the log reaches connections the test never sees; those opened earlier
    // are not traced.
    StatementLog() {
        const QMutexLocker lock(&mutex());
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementLog::attach));
    }
    ~StatementLog() {
        // New connections stop being traced first, then the pointer is cleared under the lock.
        // Connections that are still open go on calling traced(), which then finds no log and
        // records nothing.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&StatementLog::attach));
        const QMutexLocker lock(&mutex());
        current() = nullptr;
    }

    // What was logged since the last call.
    std::vector<Statement> take() {
        // Also serves to throw away what came before: a test calls it once after the start-up and
        // reads only what its own step added.
        const QMutexLocker lock(&mutex());
        return std::exchange(m_statements, {});
    }

private:
    static int attach(sqlite3* db, const char**, const sqlite3_api_routines*) {
        // No pointer to the log is given to the connection, which may outlive it; traced() looks
        // the log up through current() each time.
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::traced, nullptr);
        return SQLITE_OK;
    }
    // For this kind of event the last argument is the text of the statement, with its parameters
    // still shown as question marks. SQLite makes the call on the thread that runs the statement,
    // so the thread can be told here, and entries can come from several threads, hence the lock.
    static int traced(unsigned, void*, void*, void* sql) {
        const QMutexLocker lock(&mutex());
        if (current())
            current()->m_statements.push_back({QString::fromUtf8(static_cast<const char*>(sql)),
                                               QThread::currentThread() == qApp->thread()});
        return 0;
    }
    static QMutex& mutex() {
        static QMutex instance;
        return instance;
    }
    static StatementLog*& current() {
        static StatementLog* log = nullptr;
        return log;
    }

    std::vector<Statement> m_statements;
};

// The log begins before the company's database opens, so that it sees the application's own connection.
class UploadReadingTest : public StatementLog, public BackgroundSyncronizerTest {
protected:
    // The selects that cost more the more records wait: the list of the records waiting, and the rows,
    // settled items and articles their payloads read.
    static bool readsWaitingRecords(const QString& sql) {
        // Goes by the text of the statement, so it depends on how the queries are worded. The
        // first condition keeps out the updates that mark records, which name the same column.
        return sql.startsWith("SELECT") &&
               (sql.contains("flagInviato IN") || sql.contains("FROM DocR") || sql.contains("FROM InvR") ||
                sql.contains("FROM Scadenze") || sql.contains("FROM Articoli"));
    }
    // The documents whose rows the statements read.
    static int documentsRead(const std::vector<Statement>& statements) {
        // Reading a document takes one select of its rows, so the number of those selects is the
        // number of documents read.
        return int(std::count_if(statements.begin(), statements.end(), [](const Statement& statement) {
            return statement.sql.startsWith("SELECT * FROM DocR WHERE idDoc");
        }));
    }
};
} // namespace

TEST_F(UploadReadingTest, APassReadsWhatItSendsOffTheInterfaceThread) {
    document(-3);
    stockCount(-3);
    const qint64 payment = cashIn(-3);
    local.insert("Scadenze", {{"local", -1},
                              {"serialeScad", Scadenze::serialOf(payment)},
                              {"numeroScad", 1},
                              {"tipo", "P"},
                              {"flagCF", "F"},
                              {"clienteFornitore", "00042"},
                              {"dataScad", "2024-03-05"},
                              {"tipoDoc", "FT"},
                              {"importo", 120.25}});
    shift(1, -3);
    openCompany();
    // Drops the statements of the start-up, which also looks at these tables.
    take();

    pass();

    ASSERT_EQ(uploads(), (QStringList{"/documento/send", "/rilevazione/send", "/incpag/send", "/turni/send"}));
    QStringList offThread;
    for (const Statement& statement : take()) {
        if (!readsWaitingRecords(statement.sql))
            continue;
        EXPECT_FALSE(statement.onInterfaceThread) << statement.sql.toStdString();
        offThread << statement.sql;
    }
    // Each table must appear at least once; without this the loop above would also pass on a log
    // with no matching statement.
    for (const char* read : {"FROM DocT", "FROM DocR", "FROM Articoli", "FROM InvT", "FROM InvR",
                             "FROM IncassiPagamenti", "FROM Scadenze", "FROM Turni"})
        EXPECT_FALSE(offThread.filter(read).isEmpty()) << read;
}

// Three documents and a count wait, but the answer needs the description of the first alone. A
// single select of document rows shows that the others were not read.
TEST_F(UploadReadingTest, TheCheckForWaitingRecordsReadsOnlyTheFirstOfThemOffTheInterfaceThread) {
    document(-3, "first");
    document(-3, "second");
    document(-2, "third");
    stockCount(-3);
    openCompany();
    take();

    EXPECT_EQ(waitForTask(BackgroundSyncronizer::waitingRecord()), "Documento FT n° 12/A del 05/03/2024");

    const std::vector<Statement> statements = take();
    EXPECT_EQ(documentsRead(statements), 1);
    for (const Statement& statement : statements) {
        if (readsWaitingRecords(statement.sql))
            EXPECT_FALSE(statement.onInterfaceThread) << statement.sql.toStdString();
    }
}

TEST_F(UploadReadingTest, ARefusedPassReadsLittleOfWhatWaitsAndTheNextPassSendsEveryRecordOnce) {
    constexpr int waiting = 150;
    // The first document comes from document(), which also stores the article and the VAT code
    // that the rows of the others refer to.
    document(-3, "doc-000");
    // One recursive statement adds the remaining 149: n runs from 1 to 149 and gives the guids
    // doc-001 to doc-149, with numbers from 13 to 161.
    local.db().execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO DocT (guid, tipoDoc, causaleMag, dataDoc, serieDoc, numeroDoc, clienteFornitoreKey, "
        "flagCF, clienteFornitore, totaleDoc, flagConfermato, flagInviato, turno) "
        "SELECT printf('doc-%03d', i), 'FT', 'VEN', '2024-03-05 10:15:00', 'A         ', 12 + i, 'C00042', "
        "'C', '00042', 10, -1, -3, 2 FROM n",
        {waiting - 1});
    // Document 1 has its row already and is left out.
    local.db().execute("INSERT INTO DocR (idDoc, articolo, descrizione, quantita, prezzo, codiceIVA, "
                       "percentualeIVA) SELECT id, '00001', 'Viti', 1, 10, '22', 22 FROM DocT WHERE id > 1");
    stockCount(-3);
    cashIn(-3);
    shift(1, -3);
    openCompany();
    // Without the last argument the fault stays until clearFaults(), so each document tried in
    // this pass would be refused.
    erp.failWithStatus("/documento/send", 500, R"({"error_msg": "Server in manutenzione"})");
    take();

    pass();

    EXPECT_EQ(uploads(), QStringList{"/documento/send"});
    EXPECT_LT(documentsRead(take()), waiting) << "the pass ends before it has read every document";
    for (const auto& row : local.rows("DocT"))
        EXPECT_EQ(row["flagInviato"], -3) << row["guid"].toString().toStdString();
    // Only the document that was posted keeps the server's text; the second was not tried and has
    // none.
    EXPECT_EQ(stored("DocT", 1, "sendResult").toString(), "Server in manutenzione");
    EXPECT_TRUE(stored("DocT", 2, "sendResult").isNull());
    for (const char* table : {"InvT", "IncassiPagamenti", "Turni"})
        EXPECT_EQ(local.rows(table)[0]["flagInviato"], -3) << table;

    erp.clearFaults();
    pass();

    QStringList documents;
    for (int i = 0; i < waiting; ++i)
        documents << QString("doc-%1").arg(i, 3, 10, QLatin1Char('0'));
    // doc-000 comes twice at the start, once refused and once sent, and each of the others once in
    // the order of queueing.
    EXPECT_EQ(posted("/documento/send"), QStringList{"doc-000"} + documents);
    EXPECT_EQ(posted("/rilevazione/send").size(), 1);
    EXPECT_EQ(posted("/incpag/send").size(), 1);
    EXPECT_EQ(posted("/turni/send"), QStringList{"1"});
    for (const char* table : {"DocT", "InvT", "IncassiPagamenti", "Turni"})
        for (const auto& row : local.rows(table))
            EXPECT_EQ(row["flagInviato"], -1) << table;
}

// The step from refused to due is taken to the second. The second refresh runs at 301 s, so at 601
// s exactly 300 s have gone by and nothing is asked, while at 602 s it is 301 s and a third
// request follows.
TEST_F(BackgroundSyncronizerTest, TheStockRefreshRunsAtMostEveryFiveMinutes) {
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0, 0));
    Clock::setNowForTests(start);
    openCompany(false);
    // The version is set in the table and in the object already loaded, so that both say 7.
    local.db().execute("UPDATE ParamsLocal SET syncVersionSaldiMag = 7");
    ParamsLocal::current()->syncVersionSaldiMag = 7;

    pass(); // never refreshed: due
    ASSERT_EQ(erp.requestsAt("/db/get").size(), 1u);
    EXPECT_EQ(erp.requestsAt("/db/get")[0].query.queryItemValue("backgroundSync"), "true");
    EXPECT_EQ(erp.requestsAt("/db/get")[0].query.queryItemValue("syncVersion"), "7");
    EXPECT_EQ(refreshStates, (std::vector<bool>{true, false}));

    // A failed refresh counts as one too.
    Clock::setNowForTests(start.addSecs(301));
    erp.failWithStatus("/db/get", 500);
    pass();
    ASSERT_EQ(erp.requestsAt("/db/get").size(), 2u);
    // The first refresh has brought version 8 from the server, so this request starts from there.
    EXPECT_EQ(erp.requestsAt("/db/get")[1].query.queryItemValue("syncVersion"), "8");
    // The time is stored for the failed refresh as well, and the next one is counted from it.
    EXPECT_EQ(ParamsLocal::current()->updateDataSaldiMag, OVDateTime::fromQDateTime(start.addSecs(301)));
    EXPECT_FALSE(globals().backgroundSyncRunning());

    Clock::setNowForTests(start.addSecs(601));
    pass();
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 2u);
    Clock::setNowForTests(start.addSecs(602));
    pass();
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 3u);
}

// The download for the first company takes 2 s, and meanwhile that company is left and another one
// opened. None of its balances or orders may land in the second company, nor may the movement
// stored there go, and the second company must be able to send without waiting for the first one's
// download.
TEST_F(BackgroundSyncronizerTest, LeavingTheCompanyDuringItsStockRefreshCancelsItAndTouchesNoOtherCompany) {
    server.insert("SaldiMag", {{"articolo", "00001"}, {"magazzino", "01"}, {"esistenza", 5.0}});
    server.insert("PreOrdini", {{"id", 1}, {"codiceArticolo", "00001"}});
    // The archive made in the constructor does not hold the two rows just added, so it is packed
    // again.
    erp.database = server.gzipped();
    erp.delay("/db/get", 2000);
    // The path is noted while the database is open, as the file is opened again at the end to look
    // inside.
    const QString companyA = local.db().fileName();
    openCompany(false);
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/db/get").size() == 1; }));

    // The company is left (its database closes and its synchroniser stops) and another one is opened
    // while the download is on its way.
    CompanySession::closeDatabase();
    BackgroundSyncronizer::stop();
    EXPECT_FALSE(BackgroundSyncronizer::instance().isBusy()) << "the next company may run its passes";
    CompanyDbFixture other(QStringLiteral("altra azienda"));
    other.insert("DocT", {{"id", 7}, {"flagInviato", -1}});
    other.insert("MovArt", {{"idDoc", 7}, {"articolo", "00001"}, {"quantita", 1.0}});
    const qint64 payment = cashIn(other, -3);
    ParamsFixture otherParams{other, QStringLiteral("DEVICE-TEST")};
    otherParams.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", true}}));
    ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));

    // The limit of 1 s is shorter than the delay of 2 s, so the updater can be idle in time only
    // if the download was cancelled and not waited for.
    ASSERT_TRUE(processEventsUntil([] { return DatabaseUpdater::isIdle(); }, 1s));
    eventbus().fire(ForceSync{});
    EXPECT_TRUE(
        processEventsUntil([&] { return other.rows("IncassiPagamenti")[0]["flagInviato"] == -1; }, 1s))
        << "the other company's records are sent";
    EXPECT_EQ(other.rows("IncassiPagamenti").size(), 1u);
    EXPECT_EQ(other.count("SaldiMag"), 0);
    EXPECT_EQ(other.count("PreOrdini"), 0);
    EXPECT_EQ(other.count("MovArt"), 1);
    // The cancelled download must leave no file behind in the temporary directory.
    EXPECT_TRUE(QDir(AppPaths::tempDir()).entryList(QDir::Files).isEmpty());
    processEventsFor(2500ms); // past the moment the download would have arrived
    EXPECT_EQ(other.count("SaldiMag"), 0);
    // The balances must not have been merged into the company that was left either.
    const auto left = SqliteConnection::open(companyA);
    EXPECT_EQ(left->selectValue("SELECT COUNT(*) FROM SaldiMag")->toInt(), 0);
    EXPECT_EQ(payment, other.rows("IncassiPagamenti")[0]["id"].toLongLong());
}
