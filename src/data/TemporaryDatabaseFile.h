#pragma once

#include <QString>

// Where the downloaded database is decompressed: a fresh name of 20 random letters followed by ".gz"
// in the temporary directory. The file holds the company's data in clear, so it is removed when this
// goes away, whatever happened in between.
class TemporaryDatabaseFile {
public:
    TemporaryDatabaseFile();
    ~TemporaryDatabaseFile();
    TemporaryDatabaseFile(const TemporaryDatabaseFile&) = delete;
    TemporaryDatabaseFile& operator=(const TemporaryDatabaseFile&) = delete;

    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};
