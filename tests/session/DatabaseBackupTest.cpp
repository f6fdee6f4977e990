/*
 * Sends the local database to a fake cloud and checks the upload by restoring it: the archive is
 * cut out of the request body, unpacked, opened as a database and compared with the live one table
 * by table. The fixture opens the parameters and logs in to the cloud before a test starts. Both
 * the successful and the failed upload must show one toast and leave the temporary folder empty.
 */
#include "session/DatabaseBackup.h"
#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeCloud.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <JlCompress.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class DatabaseBackupTest : public ::testing::Test {
protected:
    // The parameter row has to exist before Params::open reads it, and the client has to be
    // configured before CloudApi starts. MAT-9 comes back in the path of the upload, where
    // unpackUpload looks for it.
    DatabaseBackupTest() {
        params.insertRow(QString(), {{"matricola", "MAT-9"}});
        waitForTask(Params::open(std::nullopt));
        cloud.configureClient();
        CloudApi::initialize();
        // The login completes through the event loop, so the loop is run here before a test sends
        // anything.
        processEventsUntil([] { return CloudApi::instance()->isLoggedIn(); });
    }
    // This body runs before the members are destroyed, so CloudApi ends while the fake cloud still
    // exists.
    ~DatabaseBackupTest() override { CloudApi::finalize(); }

    // The archive the cloud received, unpacked into its own folder; gives the folder's entries.
    QStringList unpackUpload(const QString& folder) {
        const auto uploads = cloud.requestsTo(QStringLiteral("/api2/orvback/backup/orvanemobile/MAT-9"));
        // No upload and a repeated upload both give an empty list, which fails the caller's
        // comparison.
        if (uploads.size() != 1)
            return {};
        const QByteArray& body = uploads[0].body;
        // The archive sits inside a multipart body. It starts at the signature of the first ZIP
        // entry and ends before the closing boundary. That boundary is searched from the end,
        // because compressed bytes may contain the same characters.
        const qsizetype start = body.indexOf("PK\x03\x04");
        const QString zip = QDir(testRoot()).filePath(QStringLiteral("received.zip"));
        QFile file(zip);
        file.open(QIODevice::WriteOnly);
        file.write(body.mid(start, body.lastIndexOf("\r\n--") - start));
        // Closing flushes the buffered bytes, which extractDir needs on disk.
        file.close();
        JlCompress::extractDir(zip, folder);
        return QDir(folder).entryList(QDir::Files);
    }

    FakeErpServer erp;
    ErpTestCompany company{erp};
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    FakeCloud cloud;
    ScriptedViewContext view;
};

QStringList toastTexts(const ScriptedViewContext& view) {
    QStringList texts;
    for (const auto& toast : view.toasts)
        texts << toast.text;
    return texts;
}

// Leaves out SQLite's internal tables and sorts by name, so that two databases compare equal
// whatever order their tables were created in.
QStringList tables(SqliteConnection& db) {
    QStringList names;
    for (const QVariantMap& row : db.select("SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                            "NOT LIKE 'sqlite_%' ORDER BY name"))
        names << row.value("name").toString();
    return names;
}
} // namespace

TEST_F(DatabaseBackupTest, TheArchiveRestoresEveryRowOfTheLiveDatabaseTheLogIncluded) {
    local.insert("Articoli", {{"codice", "A00"}});
    // Moves A00 into the main file and empties the log. The rows that follow, A01 to A50 and one
    // customer, then exist in the log alone, so a plain copy of the main file would lack 51 rows.
    local.db().select("PRAGMA wal_checkpoint(TRUNCATE)");
    for (int i = 1; i <= 50; ++i)
        local.insert("Articoli", {{"codice", QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'))}});
    local.insert("ClientiFornitori", {{"fullKey", "C00001"}, {"flagCF", "C"}, {"ragSociale", "Rossi"}});
    ASSERT_GT(QFileInfo(local.db().fileName() + "-wal").size(), 0) << "the last rows wait in the log";

    waitForTask(DatabaseBackup::sendDatabaseWithUI(view));

    EXPECT_EQ(toastTexts(view), QStringList{"Archivio dati inviato con successo"});
    EXPECT_EQ(view.waitingOpen, 0);
    const QString folder = QDir(testRoot()).filePath(QStringLiteral("restored"));
    const QString entry = QFileInfo(local.db().fileName()).fileName();
    // One entry, named like the live file: the archive carries no separate log.
    ASSERT_EQ(unpackUpload(folder), QStringList{entry});
    const auto restored = SqliteConnection::open(QDir(folder).filePath(entry));
    EXPECT_EQ(restored->userVersion(), OVMDatabase::version);
    ASSERT_EQ(tables(*restored), tables(local.db()));
    for (const QString& table : tables(local.db())) {
        // Without a fixed order, equal tables could give their rows in different sequences.
        const QString all = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table);
        EXPECT_EQ(restored->select(all), local.db().select(all)) << table.toStdString();
    }
    // A00 plus A01 to A50. The fixed number rules out two tables that agree because both lost
    // rows.
    EXPECT_EQ(restored->select("SELECT COUNT(*) AS n FROM Articoli").value(0).value("n"), 51);
    restored->close();
    EXPECT_TRUE(QDir(AppPaths::tempDir()).isEmpty()) << "snapshot, archive and their folder are gone";
}

TEST_F(DatabaseBackupTest, AFailedUploadShowsTheProblemAndLeavesNothingBehind) {
    // This is the beginning of the path that the backup is uploaded to, so the upload is answered
    // with status 500.
    cloud.injectFault("/api2/orvback", {TestHttpPeer::Fault::Kind::Status, 0, 500, true});

    waitForTask(DatabaseBackup::sendDatabaseWithUI(view));

    EXPECT_EQ(toastTexts(view), QStringList{"Si è verificato un problema"});
    EXPECT_TRUE(QDir(AppPaths::tempDir()).isEmpty());
}
