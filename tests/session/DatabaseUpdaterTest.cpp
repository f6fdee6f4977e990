/*
 * Downloads a gzipped server database from a fake ERP server and merges it into the local one. The
 * local side starts with article LOCALE at sync version 57 and the server with DAL SERVER at 58,
 * so the article found afterwards tells whether a merge took place. updateDatabaseFromServer
 * answers with a bool and shows toasts or dialogs, while fetchAndSync throws; the latter serves
 * for overlapping runs and for the stock refresh. Tests that hold a transaction must end it before
 * they wait for the merge, which waits for it.
 */
#include "session/DatabaseUpdater.h"
#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "data/GzipDecoder.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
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
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

namespace {
// The two failure texts tell the stages apart: this one belongs to getting and unpacking the
// download, genericFailure to what comes after it, such as the attach or the merge, and to a
// missing local database.
const QString receiveFailure =
    QStringLiteral("Si è verificato un problema durante la ricezione dei dati dal server");
const QString genericFailure =
    QStringLiteral("Qualcosa è andato storto.\nVerifica la connessione a internet e riprova.");
const QString doneDialog = QStringLiteral("Aggiornamento dati: Dati aggiornati ricevuti con successo");

// Plays the check for unsent records. The text it returns both refuses the update and is appended
// to the toast.
QCoro::Task<std::optional<QString>> recordsWaiting() {
    co_return QStringLiteral("Documento FT n° 12/A del 05/03/2024: Numero gia' usato");
}

class DatabaseUpdaterTest : public ::testing::Test {
protected:
    // Order matters: the server rows must be in place before serve compresses them, and the local
    // row before Params::open loads version 57. The server's Params row carries this device's id,
    // so the merge can raise this device's version to 58.
    DatabaseUpdaterTest() {
        params.insertRow(QString(), {{"syncVersion", 57}});
        local.insert("Articoli", {{"codice", "LOCALE"}});
        server.insert("Params", {{"uniqueId", params.deviceId()}, {"syncVersion", 58}});
        server.insert("Articoli", {{"codice", "DAL SERVER"}});
        serve();
        waitForTask(Params::open(std::nullopt));
    }
    // The output limit is static and would otherwise stay in force for later tests.
    ~DatabaseUpdaterTest() override {
        DatabaseUpdater::resetForTests();
        GzipDecoder::setOutputLimitForTests(std::nullopt);
    }

    // Hands over a compressed copy. Rows put into server afterwards are not sent until this is
    // called again.
    void serve() { erp.database = server.gzipped(); }

    bool update(bool total, bool force, bool downloadImages = false, bool fromDrawer = false) {
        return waitForTask(
            DatabaseUpdater::updateDatabaseFromServer(view, total, force, downloadImages, fromDrawer));
    }
    void expectOneErrorToast(const QString& text) {
        // Stops this helper before toasts[0] is read from an empty list. The calling test goes on.
        ASSERT_EQ(view.toasts.size(), 1u);
        EXPECT_EQ(view.toasts[0].text, text);
        EXPECT_EQ(view.toasts[0].kind, ViewContext::ToastKind::Error);
    }
    QStringList temporaryFiles() const { return QDir(AppPaths::tempDir()).entryList(QDir::Files); }
    int articles(const QString& codice) {
        // COUNT(*) yields a row even when nothing matches, so there is a value to dereference.
        return local.db().selectValue("SELECT COUNT(*) FROM Articoli WHERE codice = ?", {codice})->toInt();
    }
    // The state every outcome must leave: no merge running, nothing attached, no decompressed copy.
    void expectCleanedUp() {
        EXPECT_TRUE(DatabaseUpdater::isIdle());
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
        // SQLite lists the main file and the attached ones here. The download is attached under
        // the name tempDb, which must be gone after success and failure alike.
        for (const QVariantMap& schema : local.db().select("PRAGMA database_list"))
            EXPECT_NE(schema.value("name"), "tempDb");
        EXPECT_EQ(view.waitingOpen, 0);
    }

    FakeErpServer erp;
    ErpTestCompany company{erp};
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    ServerDatabaseBuilder server{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
    ScriptedViewContext view;
    QObject context;
    int updatedEvents = 0;
    // Declared last because its handler uses context and updatedEvents: it is built after them and
    // destroyed before them.
    EventSubscription updated =
        eventbus().listen<DatabaseUpdated>(&context, [this](const DatabaseUpdated&) { ++updatedEvents; });
};

// Arguments of one call and what they should lead to. A total update sends version 0 and so asks
// for everything, the others send the local 57. The final dialog is expected for calls from the
// drawer, but not when offline images are to be downloaded as well.
struct UpdateCase {
    const char* name;
    bool total, force, downloadImages, fromDrawer;
    const char* syncVersion; // sent to the server
    bool doneDialog;
};

class UpdateTest : public DatabaseUpdaterTest, public ::testing::WithParamInterface<UpdateCase> {};
} // namespace

TEST_P(UpdateTest, MergesReopensTheParametersAndTellsTheUser) {
    const UpdateCase& c = GetParam();

    EXPECT_TRUE(update(c.total, c.force, c.downloadImages, c.fromDrawer));

    const auto requests = erp.requestsAt("/db/get");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.queryItemValue("syncVersion"), c.syncVersion);
    EXPECT_EQ(requests[0].query.queryItemValue("backgroundSync"), "false");
    EXPECT_EQ(articles("DAL SERVER"), 1);
    // The incremental cases too end with the server's article alone.
    EXPECT_EQ(articles("LOCALE"), 0);
    ASSERT_TRUE(Params::current());
    // The merge raised the stored version from 57 to 58, and the parameters in memory must have
    // been read again to show it.
    EXPECT_EQ(Params::current()->syncVersion, 58);
    EXPECT_EQ(view.waitingTexts, QStringList{"Aggiornamento dati..."});
    EXPECT_TRUE(view.toasts.empty());
    EXPECT_EQ(view.messages, c.doneDialog ? QStringList{doneDialog} : QStringList());
    // The event comes through the event loop, possibly after the update has returned.
    EXPECT_TRUE(processEventsUntil([&] { return updatedEvents == 1; }));
    expectCleanedUp();
}

// The case names become part of the test names, for which GoogleTest takes letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Callers, UpdateTest,
    ::testing::Values(UpdateCase{"DrawerIncremental", false, false, false, true, "57", true},
                      UpdateCase{"DrawerFull", true, false, false, true, "0", true},
                      UpdateCase{"DrawerWithOfflineImages", false, false, true, true, "57", false},
                      UpdateCase{"FirstDownloadOfACompany", true, true, false, false, "0", false}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return info.param.name; });

TEST_F(DatabaseUpdaterTest, RecordsWaitingToBeSentRefuseAnUpdateThatIsNotForced) {
    DatabaseUpdater::setPendingRecordsCheck(recordsWaiting);
    const auto before = Params::current();

    EXPECT_FALSE(update(false, false, false, true));

    // The refusal comes before any download is asked for.
    EXPECT_TRUE(erp.requestsAt("/db/get").empty());
    expectOneErrorToast(QStringLiteral("Impossibile procedere con l'aggiornamento dei dati. "
                                       "Ci sono ancora dati in sospeso da inviare.\n"
                                       "Documento FT n° 12/A del 05/03/2024: Numero gia' usato"));
    ASSERT_TRUE(Params::current());
    EXPECT_NE(Params::current(), before); // reopened
    EXPECT_EQ(articles("LOCALE"), 1);
    expectCleanedUp();

    // The check still reports the waiting record, but force lets the update through.
    EXPECT_TRUE(update(true, true));
    EXPECT_EQ(articles("DAL SERVER"), 1);
}

namespace {
// One way for the download to fail. inject runs in the test body, after the fixture has served a
// good database, so it can spoil that answer, the connection or static state.
struct DownloadFault {
    const char* name;
    std::function<void(FakeErpServer&)> inject;
};

class DownloadFaultTest : public DatabaseUpdaterTest, public ::testing::WithParamInterface<DownloadFault> {};
} // namespace

TEST_P(DownloadFaultTest, EndsWithTheReceiveFailureAndLeavesTheDataAsTheyWere) {
    GetParam().inject(erp);

    EXPECT_FALSE(update(false, false, false, true));

    expectOneErrorToast(receiveFailure);
    EXPECT_EQ(articles("LOCALE"), 1);
    EXPECT_TRUE(view.messages.isEmpty());
    // An event sent by mistake would arrive late, so the loop runs a little before its absence is
    // checked.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(updatedEvents, 0);
    expectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest,
                         ::testing::Values(DownloadFault{"PingRefused",
                                                         [](FakeErpServer& erp) {
                                                             erp.pingResult = false;
                                                         }},
                                           DownloadFault{"ErrorStatus",
                                                         [](FakeErpServer& erp) {
                                                             erp.failWithStatus("/db/get", 500);
                                                         }},
                                           DownloadFault{"DroppedConnection",
                                                         [](FakeErpServer& erp) {
                                                             erp.dropConnection("/db/get");
                                                         }},
                                           DownloadFault{"NotCompressed",
                                                         [](FakeErpServer& erp) {
                                                             // The opening text of a plain SQLite file, which
                                                             // lacks the gzip signature.
                                                             erp.database = "SQLite format 3";
                                                         }},
                                           DownloadFault{"CutShort",
                                                         [](FakeErpServer& erp) {
                                                             // The stream begins correctly and ends in the
                                                             // middle, so the fault shows only while unpacking.
                                                             erp.database.truncate(erp.database.size() / 2);
                                                         }},
                                           DownloadFault{"ExpandsBeyondTheLimit",
                                                         [](FakeErpServer& erp) {
                                                             // The limit is 1 MiB and the content 4 MiB of zeros.
                                                             // Those compress to a few kilobytes, so the size of
                                                             // the download itself gives no sign; the decoder has
                                                             // to stop on what it has written.
                                                             GzipDecoder::setOutputLimitForTests(1 << 20);
                                                             erp.database = ServerDatabaseBuilder::gzip(
                                                                 QByteArray(4 << 20, 0));
                                                         }},
                                           DownloadFault{"NoClient",
                                                         [](FakeErpServer&) {
                                                             // With no client there is nobody to ask, and the
                                                             // user still gets the same toast.
                                                             OrvanePlusApi::finalize();
                                                         }}),
                         [](const ::testing::TestParamInfo<DownloadFault>& info) { return info.param.name; });

TEST_F(DatabaseUpdaterTest, AFailingMergeRollsBackAndShowsTheGenericText) {
    // The file stays a valid database, so download and attach succeed. The failure comes from
    // copying Vettori, whose replacement has a single column.
    server.execute("DROP TABLE Vettori; CREATE TABLE Vettori (sigla TEXT); INSERT INTO Vettori VALUES ('X')");
    serve();

    EXPECT_FALSE(update(true, true));

    expectOneErrorToast(genericFailure);
    // Both articles are checked: whatever the merge had changed before it failed must be undone.
    EXPECT_EQ(articles("LOCALE"), 1);
    EXPECT_EQ(articles("DAL SERVER"), 0);
    EXPECT_TRUE(Params::current());
    // The parameters are open again with the old version, so the next incremental update still
    // asks from 57.
    EXPECT_EQ(Params::current()->syncVersion, 57);
    expectCleanedUp();
}

TEST_F(DatabaseUpdaterTest, ADownloadThatIsNoDatabaseIsRemovedAfterTheFailedAttach) {
    // Valid gzip around 4096 bytes that are no SQLite file. Unpacking succeeds and the attach
    // fails, hence the generic text instead of the receive failure.
    erp.database = ServerDatabaseBuilder::gzip(QByteArray(4096, 'x'));

    EXPECT_FALSE(update(true, true));

    expectOneErrorToast(genericFailure);
    expectCleanedUp();
}

TEST_F(DatabaseUpdaterTest, WithoutAnOpenDatabaseTheUpdateFailsWithTheGenericText) {
    OVMDatabase::resetForTests();

    EXPECT_FALSE(update(true, true));

    expectOneErrorToast(genericFailure);
    // Two checks of expectCleanedUp on their own: the one for attached files needs a database to
    // query.
    EXPECT_TRUE(DatabaseUpdater::isIdle());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(DatabaseUpdaterTest, ASecondStartDuringAMergeIsRefused) {
    // The first merge has its download and waits for a transaction to end before it attaches.
    auto held = local.db().beginTransaction();
    // Started but not awaited. A QCoro task runs at once up to its first suspension, so the
    // updater is busy as soon as this call returns.
    auto first = DatabaseUpdater::fetchAndSync(true, 0);
    EXPECT_FALSE(DatabaseUpdater::isIdle());
    ASSERT_TRUE(processEventsUntil([&] { return !temporaryFiles().isEmpty(); }));

    // The same refusal seen from both entries: with a view it becomes a toast and false, without
    // one an exception.
    EXPECT_FALSE(update(false, false, false, true));
    EXPECT_THROW(waitForTask(DatabaseUpdater::fetchAndSync(false, 0)), UserMessage);

    expectOneErrorToast(QStringLiteral("Sincronizzazione dati già avviata"));
    // Must come before the wait for first, which cannot finish while this transaction is open.
    held->rollback();
    waitForTask(std::move(first));
    // The one request is that of the first run; the refused starts did not reach the server.
    EXPECT_EQ(erp.requestsAt("/db/get").size(), 1u);
    expectCleanedUp();
}

TEST_F(DatabaseUpdaterTest, TheDownloadedCompanyDataAreReadableByTheUserOnly) {
    // Slows the answer so that the .download file exists long enough to be seen.
    erp.delay(QStringLiteral("/db/get"), 300, true);
    // The merge then waits with its decompressed download for this transaction to end.
    auto held = local.db().beginTransaction();
    auto run = DatabaseUpdater::fetchAndSync(true, 0);
    // Gives nothing until a file with that suffix exists, so it can be polled.
    const auto permissionsOf = [this](const char* suffix) -> std::optional<QFileDevice::Permissions> {
        for (const QString& name : temporaryFiles())
            if (name.endsWith(QLatin1String(suffix)))
                return QFile::permissions(QDir(AppPaths::tempDir()).filePath(name));
        return std::nullopt;
    };
    // A file with mode 0644 would fail through ReadGroup and ReadOther; 0600 leaves nothing of
    // this mask.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // In the order in which the files appear. Looked for second, the .download file could already
    // be gone.
    for (const char* suffix : {".download", ".gz"}) {
        SCOPED_TRACE(suffix);
        std::optional<QFileDevice::Permissions> permissions;
        // The assignment inside the condition keeps the permissions read at the moment the file
        // was found. Reading them again later could miss it.
        ASSERT_TRUE(processEventsUntil([&] { return (permissions = permissionsOf(suffix)).has_value(); }));
        EXPECT_TRUE(permissions->testFlag(QFileDevice::ReadOwner));
        EXPECT_EQ(*permissions & others, QFileDevice::Permissions());
    }
    held->rollback();
    waitForTask(std::move(run));
    expectCleanedUp();
}

namespace {
// The optional and the QVariant in it give three situations. A row with 42 replaces version 7 and
// notes the time; a row whose version is null keeps 7 but still notes the time; no row leaves both
// as they were.
struct DeviceSettingsCase {
    const char* name;
    std::optional<QVariant> downloaded; // the download's syncVersionSaldiMag; none: no row at all
    qint64 syncVersionAfter;
    bool touched;
};

class DeviceSettingsTest : public DatabaseUpdaterTest,
                           public ::testing::WithParamInterface<DeviceSettingsCase> {};
} // namespace

TEST_P(DeviceSettingsTest, TheStockRefreshTakesTheBalanceVersionAndNotesTheTime) {
    const DeviceSettingsCase& c = GetParam();
    ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
    local.db().execute("UPDATE ParamsLocal SET syncVersionSaldiMag = 7");
    // The SQL above changes the stored row but not the object already loaded. Both start from 7,
    // because both are checked at the end.
    ParamsLocal::current()->syncVersionSaldiMag = 7;
    // The id differs from this device's, and the version is taken over all the same.
    if (c.downloaded)
        server.insert("ParamsLocal", {{"uniqueId", "SERVER"}, {"syncVersionSaldiMag", *c.downloaded}});
    serve();
    const QDateTime now(QDate(2024, 5, 6), QTime(10, 0, 0));
    // A fixed clock lets the noted time be compared exactly.
    Clock::setNowForTests(now);

    // The arguments reach the server as backgroundSync "true" and syncVersion "7".
    waitForTask(DatabaseUpdater::fetchAndSync(true, 7));

    EXPECT_EQ(erp.requestsAt("/db/get").at(0).query.queryItemValue("backgroundSync"), "true");
    EXPECT_EQ(erp.requestsAt("/db/get").at(0).query.queryItemValue("syncVersion"), "7");
    const auto stored = ParamsLocal::findParams(params.deviceId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->syncVersionSaldiMag, c.syncVersionAfter);
    EXPECT_EQ(ParamsLocal::current()->syncVersionSaldiMag, c.syncVersionAfter);
    const std::optional<OVDateTime> expectedTime =
        c.touched ? std::optional(OVDateTime::fromQDateTime(now)) : std::nullopt;
    EXPECT_EQ(stored->updateDataSaldiMag, expectedTime);
    EXPECT_EQ(ParamsLocal::current()->updateDataSaldiMag, expectedTime);
    EXPECT_EQ(articles("LOCALE"), 1); // the stock refresh copies no master data
    expectCleanedUp();
}

INSTANTIATE_TEST_SUITE_P(Downloads, DeviceSettingsTest,
                         ::testing::Values(DeviceSettingsCase{"NewVersion", QVariant(42), 42, true},
                                           DeviceSettingsCase{"RowWithoutVersion", QVariant(), 7, true},
                                           DeviceSettingsCase{"NoRow", std::nullopt, 7, false}),
                         [](const ::testing::TestParamInfo<DeviceSettingsCase>& info) {
                             return info.param.name;
                         });
