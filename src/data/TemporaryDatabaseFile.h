#pragma once

#include <QString>

// Where a downloaded database lands: the compressed answer as it arrives ("<20 random letters>.download")
// and the decompressed database ("<the same letters>.gz"), both in the temporary directory. They hold
// the company's data, so they are created readable by the user only, and removed when this goes away,
// whatever happened in between; what a crash left behind goes at the next start.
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
    // content is empty, a GZip stream or an SQLite database, so that no other program's file goes.
    static void removeStale();

private:
    QString m_fileName;
    QString m_downloadFileName;
};
