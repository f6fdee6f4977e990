/*
 * Passes ownership of prepared statements to and from the SqliteStatement that runs them, with the
 * kept ones guarded by a mutex.
 */
#include "data/SqliteStatementCache.h"

#include <memory>
#include <sqlite3.h>

SqliteStatementCache::Prepared::~Prepared() {
    sqlite3_finalize(idle.statement);
}

SqliteStatementCache::Idle SqliteStatementCache::take(const QString& sql) {
    const QMutexLocker lock(&m_mutex);
    const std::unique_ptr<Prepared> prepared(m_idle.take(sql));
    if (!prepared)
        return {};
    // The exchange leaves a null statement behind, so destroying `prepared` finalizes nothing and
    // the caller receives a live one.
    return std::exchange(prepared->idle, {});
}

void SqliteStatementCache::giveBack(const QString& sql, Idle idle) {
    // A statement left between rows would hold its read snapshot open.
    sqlite3_reset(idle.statement);
    sqlite3_clear_bindings(idle.statement);
    const QMutexLocker lock(&m_mutex);
    if (m_closed || m_idle.contains(sql)) {
        sqlite3_finalize(idle.statement);
        return;
    }
    m_idle.insert(sql, new Prepared(std::move(idle)));
}

void SqliteStatementCache::clear() {
    const QMutexLocker lock(&m_mutex);
    m_closed = true;
    m_idle.clear();
}
