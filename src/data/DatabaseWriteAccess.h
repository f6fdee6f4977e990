#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class SqliteConnection;

// Whether a company database can be written and, when it cannot, why, said so that a person can set it
// right: the database file, one of the files SQLite keeps beside it (its write-ahead log "-wal", the log's
// shared index "-shm", a rollback journal "-journal") or the folder that must hold them.
class DatabaseWriteAccess {
public:
    static inline const QStringList companionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                                         QStringLiteral("-journal")};

    // Before an opening: SQLite makes its companion files with the database file's permissions, so an
    // opening while the file could not be written leaves them read-only after it can be. Where the file
    // can be written, companions of ours that cannot are given back the owner's write permission.
    static void repairCompanions(const QString& fileName);
    // Whether the file, its companions and its folder can be written, as far as the file system tells.
    static bool filesWritable(const QString& fileName);
    // Tries a write on the connection and takes it back: the Italian text of why it is refused, none when
    // the database can be written (or is only busy with another writer).
    static std::optional<QString> refusal(SqliteConnection& connection);
};
