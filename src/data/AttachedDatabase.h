#pragma once

#include <QString>
#include <memory>

class SqliteConnection;

// A database file attached read-only to a connection's write handle under a schema name for as long as
// this lives. Attaching needs the connection outside any transaction; detaching again ignores a failure.
class AttachedDatabase {
public:
    // `schema` comes from code; the file name is bound. Throws SqliteError when the file cannot be attached.
    AttachedDatabase(std::shared_ptr<SqliteConnection> connection, const QString& fileName, QString schema);
    ~AttachedDatabase();
    AttachedDatabase(const AttachedDatabase&) = delete;
    AttachedDatabase& operator=(const AttachedDatabase&) = delete;

private:
    std::shared_ptr<SqliteConnection> m_connection;
    QString m_schema;
};
