/*
 * Drives the background synchroniser against a fake ERP server and a local database, and checks
 * what it posts and what it writes back. A record's state is in `flagInviato`: 0 is a draft, -3
 * waits to be sent, -2 is being sent and -1 is sent. A test usually inserts rows, opens the
 * company, which starts the synchroniser, then fires ForceSync and compares the requests with the
 * flags. The synchroniser is reached through a global instance, so the fixture follows it by its
 * signals and counts the finished passes.
 */
#include "api/BackgroundSyncronizer.h"

#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/Params.h"
#include "core/ParamsLocal.h"
#include "core/ScopedTimeZone.h"
#include "data/DatabaseUpdater.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"
#include "support/ScriptedViewContext.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The first test spells this value out in the body it expects, so the two must change together.
const char* cashInGuid = "6f1c0e2a-1b2c-4d3e-8f90-a1b2c3d4e5f6";

class BackgroundSyncronizerTest : public ::testing::Test {
protected:
    BackgroundSyncronizerTest() {
        server.insert("Params", {{"uniqueId", params.deviceId()}});
        // The server's stock version is 8. The stock test sets the local one to 7, so that a
        // refresh shows as a step from 7 to 8.
        server.insert("ParamsLocal", {{"uniqueId", "SERVER"}, {"syncVersionSaldiMag", 8}});
        // Packed after the inserts, so that both rows are in the download.
        erp.database = server.gzipped();
        // Both connections hang on `context`, so they end with the fixture and a signal during a
        // later test does not reach this one.
        QObject::connect(&BackgroundSyncronizer::instance(), &BackgroundSyncronizer::passFinished, &context,
                         [this] { ++passes; });
        QObject::connect(&globals(), &Globals::backgroundSyncRunningChanged, &context,
                         [this](bool running) { refreshStates.push_back(running); });
    }
    // The updater keeps static state, which would otherwise carry over into the next test.
    ~BackgroundSyncronizerTest() override { DatabaseUpdater::resetForTests(); }

    // Opens the company's parameters, which starts the synchroniser, and waits for its start-up steps.
    void openCompany(bool hideStock = true) {
        // With `hideStock` true a pass makes its uploads and leaves out the stock refresh, so
        // /db/get stays unasked.
        params.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", hideStock}}));
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    }

    // Asks for a pass and waits for its end.
    void pass() {
        // Read before the event goes out, so that a pass that ends at once is noticed too.
        // Comparing with the earlier count lets a test call this several times.
        const int before = passes;
        eventbus().fire(ForceSync{});
        ASSERT_TRUE(processEventsUntil([&] { return passes > before; }));
    }

    // A payment to a supplier.
    qint64 cashIn(int flagInviato, const QString& guid = cashInGuid) {
        // The upload turns the stored -1 of `flagExtra` into true. Columns left out here, such as
        // the other amounts, go out as 0 or false.
        return local.insert("IncassiPagamenti", {{"guid", guid},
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
    // The caller picks the id. No end time is stored, so `fine` goes out as null.
    void shift(qint64 id, int flagInviato) {
        local.insert("Turni", {{"id", id}, {"inizio", "2024-03-05 08:00:00"}, {"flagInviato", flagInviato}});
    }
    int flagInviato(const QString& table, qint64 id) {
        // A table name cannot be a bound parameter, so it is put into the text. The row must
        // exist, as the result is dereferenced directly.
        return local.db()
            .selectValue(QString("SELECT flagInviato FROM %1 WHERE id = ?").arg(table), {id})
            ->toInt();
    }

    // The upload paths the server was asked, in order.
    QStringList uploads() const {
        QStringList paths;
        // Pings and database downloads do not end in "/send" and are left out.
        // "/mobile/incpag/send" is listed as "/incpag/send".
        for (const auto& request : erp.requests())
            if (request.path.endsWith("/send"))
                paths << request.path.mid(QString("/mobile").size());
        return paths;
    }
    static std::string compact(const QByteArray& json) {
        // Parsing and writing again drops the spacing and sorts the keys, so an expected body may
        // be laid out freely.
        return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString();
    }

    // Uploads carry UTC times, so the expected bodies hold only in a fixed zone.
    ScopedTimeZone zone{"Europe/Rome"};
    FakeErpServer erp;
    // Members are built in the order of declaration: the company takes the server and the
    // parameters take the local database, so those must come first.
    ErpTestCompany company{erp};
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    ServerDatabaseBuilder server{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
    QObject context;
    int passes = 0;
    std::vector<bool> refreshStates;
};
} // namespace

TEST_F(BackgroundSyncronizerTest, APassPostsTheWaitingRecordsInOrderAndMarksThemSent) {
    // Of the three payments only this one is in the state that a pass picks up; the other two must
    // keep their flags.
    const qint64 waiting = cashIn(-3);
    const qint64 sent = cashIn(-1, "already-sent");
    const qint64 draft = cashIn(0, "draft");
    shift(1, -3);
    openCompany();
    // The start-up itself pings once, before a pass has been asked for.
    ASSERT_EQ(erp.requestsAt("/ping").size(), 1u);

    pass();

    // Payments go before shifts, although both were waiting when the pass began.
    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/turni/send"}));
    // Rome is one hour ahead of UTC in March, so 10:15 goes out as 09:15Z. The plain date
    // 2024-03-05 counts as local midnight and becomes 23:00Z of the day before.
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

TEST_F(BackgroundSyncronizerTest, AFailedRecordEndsThePassAndIsSentAtTheNextOne) {
    const qint64 first = cashIn(-3, "first");
    const qint64 second = cashIn(-3, "second");
    shift(1, -3);
    openCompany(false);
    // The last argument limits the fault to one request: the second pass gets through without the
    // fault being cleared.
    erp.failWithStatus("/incpag/send", 500, R"({"error_msg": "Cliente bloccato"})", true);

    pass();

    // Neither the rest of the list, nor the shifts, nor the stock refresh were tried.
    EXPECT_EQ(uploads(), QStringList{"/incpag/send"});
    // The failed record goes back from being sent to waiting, which is what lets the next pass
    // find it.
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -3);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -3);
    EXPECT_EQ(flagInviato("Turni", 1), -3);
    EXPECT_TRUE(erp.requestsAt("/db/get").empty());

    pass();

    // One post from the failed pass, then both payments and the shift from the second.
    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/incpag/send", "/incpag/send", "/turni/send"}));
    // Index 1 is the first post of the second pass: the record that failed leads again, so the
    // order is kept.
    EXPECT_EQ(QJsonDocument::fromJson(erp.requestsAt("/incpag/send").at(1).body)["guid"].toString(), "first");
    EXPECT_EQ(flagInviato("IncassiPagamenti", first), -1);
    EXPECT_EQ(flagInviato("IncassiPagamenti", second), -1);
    EXPECT_EQ(flagInviato("Turni", 1), -1);
    // Stock is not hidden here, so the pass that gets through its uploads goes on to the refresh.
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
}

TEST_F(BackgroundSyncronizerTest, ADroppedAnswerLeavesTheRecordToSendAndTheServerStoresItOnce) {
    const qint64 id = cashIn(-3);
    openCompany();
    // Every answer is lost, also that of the network layer's own repeat on a reused connection.
    erp.dropConnectionAfterAnswer("/incpag/send");

    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    // The number of lost posts depends on the network layer's repeats, so it is measured and not
    // assumed.
    const size_t lost = erp.requestsAt("/incpag/send").size();
    erp.clearFaults();
    pass();

    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
    const auto posts = erp.requestsAt("/incpag/send");
    ASSERT_EQ(posts.size(), lost + 1);
    // The repeats must not differ in anything, the guid above all: the server ends up with one
    // payment however many posts reached it.
    for (const auto& post : posts)
        EXPECT_EQ(post.body, posts.front().body);
    EXPECT_EQ(erp.incassiRicevuti.size(), 1);
}

TEST_F(BackgroundSyncronizerTest, SendsCutOffByTheEndOfTheRunGoBackToSendBeforeTheFirstPass) {
    // A row at -2 before the start stands for a run that ended in mid-upload. Whether the server
    // got it is unknown, so it has to be sent again.
    const qint64 id = cashIn(-2);
    shift(1, -2);
    shift(2, -1);

    openCompany();

    // No pass has run yet, so the flags below were put back by the start-up steps.
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    EXPECT_EQ(flagInviato("Turni", 1), -3);
    EXPECT_EQ(flagInviato("Turni", 2), -1);
    pass();
    EXPECT_EQ(uploads(), (QStringList{"/incpag/send", "/turni/send"}));
}

TEST_F(BackgroundSyncronizerTest, AForceSyncDuringAPassIsDropped) {
    cashIn(-3, "first");
    openCompany();
    // The slow answer keeps the first pass open long enough to add a record and fire a second
    // event.
    erp.delay("/incpag/send", 300, true);

    eventbus().fire(ForceSync{});
    // Once the request has arrived the pass is surely under way, so the next event falls inside
    // it.
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/incpag/send").size() == 1; }));
    const qint64 later = cashIn(-3, "later");
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));
    // Leaves time for a second pass to show itself, had the event been queued.
    processEventsFor(300ms);

    EXPECT_EQ(passes, 1);
    // The running pass does not pick up a payment added after it began; it waits for the next
    // event.
    EXPECT_EQ(flagInviato("IncassiPagamenti", later), -3);
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", later), -1);
}

TEST_F(BackgroundSyncronizerTest, NoPassRunsWhileADataDownloadMerges) {
    const qint64 id = cashIn(-3);
    openCompany();
    // The merge has its download and waits for this transaction to end.
    auto held = local.db().beginTransaction();
    // Started but not awaited: the updater counts as busy from here on, and that is what keeps
    // passes from running.
    auto merge = DatabaseUpdater::fetchAndSync(true, 0);
    ASSERT_FALSE(DatabaseUpdater::isIdle());

    // This event is dropped, not kept for later, hence the new one after the merge.
    eventbus().fire(ForceSync{});
    processEventsFor(300ms);
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(uploads().isEmpty());

    held->rollback();
    // The merge has to be over before the next event, which would be dropped like the first.
    waitForTask(std::move(merge));
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
}

TEST_F(BackgroundSyncronizerTest, AfterStopAnUploadInFlightRecordsNothingAndTheNextStartSendsItAgain) {
    const qint64 id = cashIn(-3);
    openCompany();
    erp.delay("/incpag/send", 300, true);
    eventbus().fire(ForceSync{});
    ASSERT_TRUE(processEventsUntil([&] { return erp.requestsAt("/incpag/send").size() == 1; }));

    // The server already has the request, but its answer comes when the synchroniser is stopped.
    BackgroundSyncronizer::stop();
    ASSERT_TRUE(processEventsUntil([&] { return passes == 1; }));
    // The late answer is not written down: the row stays at -2, neither sent nor waiting.
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -2);
    // After the stop an event starts no pass, so the count stays at 1.
    eventbus().fire(ForceSync{});
    processEventsFor(200ms);
    EXPECT_EQ(passes, 1);

    BackgroundSyncronizer::start();
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    // Starting again runs the same recovery as a fresh start and turns -2 into -3.
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -3);
    pass();
    EXPECT_EQ(flagInviato("IncassiPagamenti", id), -1);
    // The payment was posted before the stop and again after the start, but is stored once.
    EXPECT_EQ(erp.incassiRicevuti.size(), 1);
}

TEST_F(BackgroundSyncronizerTest, RecordsToSendOrBeingSentHoldBackADataUpdate) {
    struct Case {
        const char* table;
        int flagInviato;
        bool waits;
    };
    openCompany();
    // A record at -3 or -2 still has something to deliver and holds the update back; a draft at 0
    // or a sent one at -1 does not.
    for (const Case& c : {Case{"Turni", -2, true}, Case{"Turni", -1, false},
                          Case{"IncassiPagamenti", -3, true}, Case{"IncassiPagamenti", 0, false}}) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.flagInviato));
        if (QString(c.table) == "Turni")
            shift(1, c.flagInviato);
        else
            cashIn(c.flagInviato);
        EXPECT_EQ(waitForTask(BackgroundSyncronizer::haveToSend()), c.waits);
        ScriptedViewContext view;
        // The update gives false when it is held back, hence the opposite of `waits`.
        EXPECT_EQ(waitForTask(DatabaseUpdater::updateDatabaseFromServer(view, false, false)), !c.waits);
        // A row left behind would decide the next case as well, and shift 1 is inserted twice.
        local.db().execute(QString("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(BackgroundSyncronizerTest, TheStockRefreshRunsAtMostEveryFiveMinutes) {
    const QDateTime start(QDate(2024, 5, 6), QTime(10, 0, 0));
    // The test moves the clock by hand, so the limits below are hit to the second.
    Clock::setNowForTests(start);
    openCompany(false);
    // The row has already been loaded, so the version is lowered both in the table and in the
    // object in memory.
    local.db().execute("UPDATE ParamsLocal SET syncVersionSaldiMag = 7");
    ParamsLocal::current()->syncVersionSaldiMag = 7;

    pass(); // never refreshed: due
    ASSERT_EQ(erp.requestsAt("/db/get").size(), 1u);
    EXPECT_EQ(erp.requestsAt("/db/get")[0].query.queryItemValue("backgroundSync"), "true");
    EXPECT_EQ(erp.requestsAt("/db/get")[0].query.queryItemValue("syncVersion"), "7");
    // The flag goes up once and down once, so the refresh is announced as a single run.
    EXPECT_EQ(refreshStates, (std::vector<bool>{true, false}));

    // A failed refresh counts as one too.
    Clock::setNowForTests(start.addSecs(301));
    // The clock stands 301 seconds after the first refresh, so this one is due and meets the
    // fault.
    erp.failWithStatus("/db/get", 500);
    pass();
    ASSERT_EQ(erp.requestsAt("/db/get").size(), 2u);
    // The first refresh brought the local version from 7 to the server's 8.
    EXPECT_EQ(erp.requestsAt("/db/get")[1].query.queryItemValue("syncVersion"), "8");
    // The time is stamped although the refresh failed, so the next wait counts from second 301.
    EXPECT_EQ(ParamsLocal::current()->updateDataSaldiMag, OVDateTime::fromQDateTime(start.addSecs(301)));
    EXPECT_FALSE(globals().backgroundSyncRunning());

    // 601 - 301 is exactly 300 seconds, which is not yet enough; at 602 it is 301 and the refresh
    // runs.
    Clock::setNowForTests(start.addSecs(601));
    pass();
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 2u);
    Clock::setNowForTests(start.addSecs(602));
    pass();
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 3u);
}
