/*
 * Checks which files in the application's temporary directory go away with a TemporaryDatabaseFile
 * and which ones removeStale deletes. The tests put files there by hand and then compare the
 * directory's whole listing, so they depend on nothing else being in it.
 */
#include "data/TemporaryDatabaseFile.h"
#include "core/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// An ASSERT needs a function returning void and leaves only this helper, so the calling test goes
// on after a failure. The file is closed, and its content flushed, when the helper returns.
void write(const QString& name, const QByteArray& content) {
    QFile file(QDir(AppPaths::tempDir()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QStringList temporaryFiles() {
    return QDir(AppPaths::tempDir()).entryList(QDir::Files, QDir::Name);
}
} // namespace

TEST(TemporaryDatabaseFile, BothFilesOfADownloadGoWithIt) {
    QString decompressed, compressed;
    {
        const TemporaryDatabaseFile file;
        // The names are copied out because the object is gone when the directory is checked.
        decompressed = file.fileName();
        compressed = file.downloadFileName();
        EXPECT_TRUE(QFileInfo(decompressed).fileName().contains(QRegularExpression("^[A-Za-z]{20}\\.gz$")));
        write(QFileInfo(decompressed).fileName(), "SQLite format 3");
        write(QFileInfo(compressed).fileName(), "\x1f\x8b");
    }
    // The whole directory must be empty, which covers the ".lock" file of the object as well.
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST(TemporaryDatabaseFile, StartUpRemovesWhatACrashLeftAndNothingElse) {
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 15 characters, the zero and 10 more make 26.
    write("abcdefghijABCDEFGHIJ.gz", QByteArray("SQLite format 3\0 and pages", 26));
    write("abcdefghijABCDEFGHIJ.download", "\x1f\x8b\x08 compressed");
    write("KLMNOPQRSTklmnopqrst.gz", ""); // the crash came before the first byte
    // Twenty characters, but the last is a digit, so the name does not have the form of twenty
    // letters and the file stays.
    write("someoneelsesarchive1.gz", "\x1f\x8b\x08 not a name of ours");
    // The name fits, but the content is neither empty nor the start of an SQLite database, so the
    // file stays.
    write("abcdefghijABCDEFGHIK.gz", "a text file with our kind of name");
    write("notes.download", "\x1f\x8b\x08");

    TemporaryDatabaseFile::removeStale();

    EXPECT_EQ(temporaryFiles(),
              (QStringList{"abcdefghijABCDEFGHIK.gz", "notes.download", "someoneelsesarchive1.gz"}));
}

TEST(TemporaryDatabaseFile, StartUpKeepsTheFilesOfADownloadStillRunning) {
    const TemporaryDatabaseFile running;
    // The letters shared by the files of one download, without the suffix.
    const QString letters = QFileInfo(running.downloadFileName()).completeBaseName();
    write(letters + ".download", "\x1f\x8b\x08 arriving");
    write("abcdefghijABCDEFGHIJ.download", "\x1f\x8b\x08 left by a crash");

    TemporaryDatabaseFile::removeStale();

    // The test never writes the ".lock" file: it belongs to the running object. The other
    // ".download" file has no such lock and is removed.
    EXPECT_EQ(temporaryFiles(), (QStringList{letters + ".download", letters + ".lock"}));
}
