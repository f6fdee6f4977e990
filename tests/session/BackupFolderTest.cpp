/*
 * Plants folders and lock files in the temporary directory, runs BackupFolder::removeStale() and
 * compares the whole listing with what must survive. Leftovers are built by hand, while a live
 * BackupFolder object stands for a running backup. The comparisons are exact, so the directory has
 * to be empty when each test starts.
 */
#include "session/BackupFolder.h"
#include "core/AppPaths.h"
#include "support/LeftLockFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {
const QString diedCopy = QStringLiteral("backup-0123456789abcdef0123456789abcdef");
const QString diedBeforeRemoving = QStringLiteral("backup-fedcba9876543210fedcba9876543210");

QString temporary(const QString& name) {
    return QDir(AppPaths::tempDir()).filePath(name);
}

// A folder of the temporary directory with a database snapshot and its archive in it.
void leaveBackup(const QString& name) {
    ASSERT_TRUE(QDir().mkpath(temporary(name)));
    for (const char* file : {"Azienda.sqlite", "database_Azienda.zip"}) {
        QFile content(QDir(temporary(name)).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(content.open(QIODevice::WriteOnly));
        content.write("the company's data");
    }
}

// Hidden entries count too, so a forgotten lock or folder of any kind breaks the comparison;
// sorting by name fixes the order.
QStringList temporaryEntries() {
    return QDir(AppPaths::tempDir())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

TEST(BackupFolder, StartUpRemovesWhatACopyThatDiedDuringABackupLeftAndNothingElse) {
    leaveBackup(diedCopy);
    LeftLockFile::write(temporary(diedCopy + ".lock"), QSysInfo::machineHostName(),
                        QDateTime::currentDateTime());
    // This lock has no folder beside it, and must still be removed.
    LeftLockFile::write(temporary(diedBeforeRemoving + ".lock"), QSysInfo::machineHostName(),
                        QDateTime::currentDateTime());
    leaveBackup("backup-notes");
    // Same length as a real name but with capital digits, so it must stay.
    leaveBackup("backup-0123456789ABCDEF0123456789ABCDEF");

    BackupFolder::removeStale();

    EXPECT_EQ(temporaryEntries(), (QStringList{"backup-0123456789ABCDEF0123456789ABCDEF", "backup-notes"}));
}

TEST(BackupFolder, StartUpKeepsTheFolderOfABackupStillRunning) {
    const BackupFolder running;
    ASSERT_TRUE(running.isValid());
    const QString name = QDir(running.path()).dirName();
    // The folder already exists, which mkpath accepts, so this only adds two files to it.
    leaveBackup(name);
    leaveBackup(diedCopy);
    LeftLockFile::write(temporary(diedCopy + ".lock"), QSysInfo::machineHostName(),
                        QDateTime::currentDateTime());

    BackupFolder::removeStale();

    EXPECT_EQ(temporaryEntries(), (QStringList{name, name + ".lock"}));
    // The folder must keep its contents as well as its name.
    EXPECT_EQ(QDir(running.path()).entryList(QDir::Files).size(), 2);
}
