#include "core/AppPaths.h"
#include "data/DataFolderLock.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "session/BackupFolder.h"
#include "session/DatabaseUpdater.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/LeftLockFile.h"
#include "support/ParamsFixture.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// This test process is the first copy on its data folder: it holds the folder as the application does
// at start-up and downloads the company's database. The application itself, started on the same
// folder, is the second copy.
class OneCopyPerDataFolderTest : public ::testing::Test {
protected:
    OneCopyPerDataFolderTest() {
        params.insertRow(QString(), {{"syncVersion", 57}});
        server.insert("Params", {{"uniqueId", params.deviceId()}, {"syncVersion", 58}});
        server.insert("Articoli", {{"codice", "DAL SERVER"}});
        erp.database = server.gzipped();
        waitForTask(Params::open(std::nullopt));
    }
    ~OneCopyPerDataFolderTest() override {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
        }
        DatabaseUpdater::resetForTests();
    }

    void startSecondCopy() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANE_MOBILE_ROOT"), testRoot());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(environment);
        second.setProgram(QStringLiteral(ORVANE_MOBILE_EXE));
        second.start();
        ASSERT_TRUE(second.waitForStarted());
    }
    // What the second copy wrote to its error output until it said the text or ended.
    QString secondSays(const QString& text) {
        QByteArray said;
        processEventsUntil(
            [&] {
                said += second.readAllStandardError();
                return QString::fromUtf8(said).contains(text) || second.state() == QProcess::NotRunning;
            },
            20s);
        return QString::fromUtf8(said);
    }
    int articles(const QString& codice) {
        return local.db().selectValue("SELECT COUNT(*) FROM Articoli WHERE codice = ?", {codice})->toInt();
    }

    FakeErpServer erp;
    ErpTestCompany company{erp};
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    ServerDatabaseBuilder server{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
    QProcess second;
};
} // namespace

TEST_F(OneCopyPerDataFolderTest, ASecondStartIsRefusedAndTheFirstCopysDownloadCompletes) {
    DataFolderLock first;
    ASSERT_EQ(first.tryLock(), DataFolderLock::Outcome::Held);
    // The answer comes once the second copy had all the time it needs to start.
    erp.delay(QStringLiteral("/db/get"), 8000, true);
    auto downloading = DatabaseUpdater::fetchAndSync(false, 0, true);
    ASSERT_TRUE(processEventsUntil([] {
        return !QDir(AppPaths::tempDir()).entryList({QStringLiteral("*.download")}, QDir::Files).isEmpty();
    }));

    startSecondCopy();
    const QString said = secondSays(DataFolderLock::alreadyRunning);
    EXPECT_TRUE(said.contains(DataFolderLock::alreadyRunning)) << said.toStdString();

    EXPECT_NO_THROW(waitForTask(std::move(downloading)));
    EXPECT_EQ(articles(QStringLiteral("DAL SERVER")), 1);
}

// A copy that ended on another computer sharing the data folder left its lock: the start says which
// computer and since when, and waits for the user's answer without touching the lock.
TEST_F(OneCopyPerDataFolderTest, AStartOnAFolderLockedByAnotherComputerAsksBeforeTakingItOver) {
    const QString lockFile = QDir(OVMDatabase::dbPath()).filePath(QStringLiteral("orvane-mobile.lock"));
    LeftLockFile::write(lockFile, QStringLiteral("PC-MAGAZZINO"),
                        QDateTime(QDate(2024, 3, 12), QTime(9, 41)));
    QFile left(lockFile);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    const QByteArray content = left.readAll();

    startSecondCopy();
    const QString asked = QStringLiteral("in uso sul computer \"PC-MAGAZZINO\" dal 12/03/2024 alle 09:41");
    const QString said = secondSays(asked);

    EXPECT_TRUE(said.contains(asked)) << said.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running) << "it waits for the answer";
    left.seek(0);
    EXPECT_EQ(left.readAll(), content);
}

// A copy that died during a backup left the folder of the snapshot and its archive; this process is a
// copy in the middle of its own backup. The next start removes the first and spares the second.
TEST_F(OneCopyPerDataFolderTest, AStartRemovesTheBackupOfACopyThatDiedAndSparesTheOneInProgress) {
    const BackupFolder running;
    ASSERT_TRUE(running.isValid());
    // Last in the order of names, so that the running one was looked at once this one has gone.
    const QString died =
        QDir(AppPaths::tempDir()).filePath(QStringLiteral("backup-ffffffffffffffffffffffffffffffff"));
    ASSERT_TRUE(QDir().mkpath(died));
    QFile archive(QDir(died).filePath(QStringLiteral("database_Azienda.zip")));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("the company's data");
    archive.close();
    LeftLockFile::write(died + QStringLiteral(".lock"), QSysInfo::machineHostName(),
                        QDateTime::currentDateTime());

    startSecondCopy();

    EXPECT_TRUE(processEventsUntil(
        [&died] { return !QFileInfo::exists(died) && !QFileInfo::exists(died + QStringLiteral(".lock")); },
        20s));
    EXPECT_TRUE(QFileInfo(running.path()).isDir());
    EXPECT_TRUE(QFileInfo::exists(running.path() + QStringLiteral(".lock")));
}
