#pragma once

#include "data/SqliteStatement.h"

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

    struct Idle {
        sqlite3_stmt* statement = nullptr;
        // None until the statement's rows were first read as maps.
        std::shared_ptr<const SqliteStatement::RowLayout> layout;
    };

    sqlite3* handle() const { return m_db; }
    // The idle statement of the text, or none.
    Idle take(const QString& sql);
    // Resets the statement and keeps it; after clear(), or when one is already kept, finalizes it.
    void giveBack(const QString& sql, Idle idle);
    // Finalizes every kept statement and keeps none from now on: the handle is about to close.
    void clear();

private:
    struct Prepared {
        explicit Prepared(Idle idle) : idle(std::move(idle)) {}
        ~Prepared();
        Idle idle;
    };

    sqlite3* m_db;
    QMutex m_mutex;
    QCache<QString, Prepared> m_idle{capacity};
    bool m_closed = false;
};
