#pragma once

#include <QLockFile>
#include <QString>

// Where a downloaded database lands: the compressed answer as it arrives ("<20 random letters>.download")
// and the decompressed database ("<the same letters>.gz"), both in the temporary directory. They hold
// the company's data, so they are created readable by the user only, and removed when this goes away,
// whatever happened in between; what a crash left behind goes at the next start. While this lives, the
// lock file "<the same letters>.lock" tells every other running copy, which may share the temporary
// directory, that the files are in use.
class TemporaryDatabaseFile {
public:
    TemporaryDatabaseFile();
    ~TemporaryDatabaseFile();
    TemporaryDatabaseFile(const TemporaryDatabaseFile&) = delete;
    TemporaryDatabaseFile& operator=(const TemporaryDatabaseFile&) = delete;

    // The decompressed database.
    const QString& fileName() const { return m_fileName; }
    // The compressed download.
    const QString& downloadFileName() const { return m_downloadFileName; }

    // Removes the files of earlier runs from the temporary directory: only names of this form whose
    // content is empty, a GZip stream or an SQLite database, so that no other program's file goes, and
    // only those no running copy holds, with the lock files left by copies no longer running.
    static void removeStale();

private:
    explicit TemporaryDatabaseFile(const QString& letters);

    QString m_fileName;
    QString m_downloadFileName;
    QLockFile m_lock;
};
