#pragma once

#include <QCache>
#include <QMutex>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// The prepared statements of one SQLite handle, kept by their SQL text so that a query run again (a
// price per catalogue row, a total per edit) is not prepared again. A statement is taken out while it
// runs and given back reset, so the same text may run nested: the inner one is prepared afresh. The
// least recently used statements are finalized beyond `capacity`.
class SqliteStatementCache {
public:
    static constexpr int capacity = 200;

    explicit SqliteStatementCache(sqlite3* db) : m_db(db) {}
    ~SqliteStatementCache() { clear(); }
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    sqlite3* handle() const { return m_db; }
    // The idle statement of the text, or none.
    sqlite3_stmt* take(const QString& sql);
    // Resets the statement and keeps it; after clear(), or when one is already kept, finalizes it.
    void giveBack(const QString& sql, sqlite3_stmt* statement);
    // Finalizes every kept statement and keeps none from now on: the handle is about to close.
    void clear();

private:
    struct Prepared {
        explicit Prepared(sqlite3_stmt* statement) : statement(statement) {}
        ~Prepared();
        sqlite3_stmt* statement;
    };

    sqlite3* m_db;
    QMutex m_mutex;
    QCache<QString, Prepared> m_idle{capacity};
    bool m_closed = false;
};
