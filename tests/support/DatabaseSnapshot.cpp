/*
 * Copies a database in either direction with one helper: the constructor goes from the live
 * connection to memory, restore() from memory back to the live connection.
 */
#include "support/DatabaseSnapshot.h"

#include "data/SqliteConnection.h"

#include <sqlite3.h>
#include <stdexcept>

namespace {
void copy(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    // SQLite reports a failed start on the destination connection, hence the message is read from
    // `to`.
    if (!backup)
        throw std::runtime_error(sqlite3_errmsg(to));
    // With -1 all pages are copied in a single step, so any result but SQLITE_DONE means the copy
    // is not complete.
    const int stepped = sqlite3_backup_step(backup, -1);
    // The backup is released before the result is checked, so throwing does not leak it.
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errstr(stepped));
}
} // namespace

DatabaseSnapshot::DatabaseSnapshot(SqliteConnection& db) : m_db(db) {
    if (sqlite3_open(":memory:", &m_copy) != SQLITE_OK)
        throw std::runtime_error("Cannot open the in-memory copy");
    copy(m_db.writeHandle(), m_copy);
}

DatabaseSnapshot::~DatabaseSnapshot() {
    sqlite3_close(m_copy);
}

void DatabaseSnapshot::restore() {
    if (m_db.inTransaction())
        throw std::logic_error("A transaction is running");
    copy(m_copy, m_db.writeHandle());
}
