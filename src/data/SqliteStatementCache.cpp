#include "data/SqliteStatementCache.h"

#include <sqlite3.h>

SqliteStatementCache::Prepared::~Prepared() {
    sqlite3_finalize(statement);
}

sqlite3_stmt* SqliteStatementCache::take(const QString& sql) {
    const QMutexLocker lock(&m_mutex);
    Prepared* prepared = m_idle.take(sql);
    if (!prepared)
        return nullptr;
    sqlite3_stmt* statement = std::exchange(prepared->statement, nullptr);
    delete prepared;
    return statement;
}

void SqliteStatementCache::giveBack(const QString& sql, sqlite3_stmt* statement) {
    // A statement left between rows would hold its read snapshot open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const QMutexLocker lock(&m_mutex);
    if (m_closed || m_idle.contains(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    m_idle.insert(sql, new Prepared(statement));
}

void SqliteStatementCache::clear() {
    const QMutexLocker lock(&m_mutex);
    m_closed = true;
    m_idle.clear();
}
