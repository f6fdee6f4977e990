/*
 * Begins a transaction in the constructor and ends it by commit, rollback or destruction. Past the
 * check in connection(), commit() and rollback() clear m_active first, so the destructor does not
 * try a failed ending again, and both finish through end(), whether they succeed or throw.
 */
#include "data/SqliteTransaction.h"

#include "data/AttachedDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteError.h"

#include <QDebug>
#include <sqlite3.h>

namespace {
// The durability of a commit is the write handle's setting when it commits; it cannot change inside one.
const QString fullSync = QStringLiteral("PRAGMA synchronous = FULL");
const QString lazySync = QStringLiteral("PRAGMA synchronous = NORMAL");
} // namespace

SqliteTransaction::SqliteTransaction(std::shared_ptr<SqliteConnection> connection,
                                     SqliteConnection::TransactionKind kind,
                                     std::unique_ptr<AttachedDatabase> attached)
    : m_connection(std::move(connection)), m_attached(std::move(attached)),
      m_lazySync(kind == SqliteConnection::TransactionKind::ImmediateLazySync) {
    if (m_lazySync)
        m_connection->executeScript(lazySync);
    try {
        m_connection->executeScript(kind == SqliteConnection::TransactionKind::Exclusive
                                        ? QStringLiteral("BEGIN EXCLUSIVE")
                                        : QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the setting is put back here.
        restoreSync();
        throw;
    }
    m_active = true;
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_active)
        return;
    // An exception must not leave a destructor, and rollback() can throw.
    try {
        rollback();
    } catch (const std::exception& error) {
        qDebug() << "Rollback failed:" << error.what();
    }
}

SqliteConnection& SqliteTransaction::connection() {
    if (!m_active)
        throw SqliteError(QStringLiteral("The transaction has ended"), SQLITE_MISUSE);
    return *m_connection;
}

sqlite3* SqliteTransaction::statementHandle() {
    return connection().writeHandle();
}

std::shared_ptr<SqliteStatementCache> SqliteTransaction::statements() {
    return connection().statementCache(statementHandle());
}

void SqliteTransaction::commit() {
    // Called for its check alone: it throws when the transaction has already ended.
    connection();
    m_active = false;
    sqlite3* db = m_connection->m_writer;
    try {
        // Thrown inside the try, so that the handler below still rolls back and calls end().
        if (!m_connection->isOpen())
            throw SqliteError(QStringLiteral("Database %1 was closed: the transaction is rolled back")
                                  .arg(m_connection->fileName()),
                              SQLITE_MISUSE);
        // SQLite ends a transaction by itself on some failures (an interrupt, a full disk).
        if (sqlite3_get_autocommit(db))
            throw SqliteError(QStringLiteral("The transaction was rolled back"), SQLITE_ABORT);
        SqliteConnection::runScript(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT, for example on SQLITE_BUSY, can leave the transaction open; autocommit
        // is 0 then. The result of the rollback is ignored so that the caller gets the first
        // error.
        if (db && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        end();
        throw;
    }
    end();
}

// Runs on the write handle even while the connection is closing: that is how a doomed transaction ends.
void SqliteTransaction::rollback() {
    connection();
    m_active = false;
    sqlite3* db = m_connection->m_writer;
    try {
        // When SQLite has already ended the transaction, a ROLLBACK would itself fail, so it is
        // left out.
        if (db && !sqlite3_get_autocommit(db))
            SqliteConnection::runScript(db, QStringLiteral("ROLLBACK"));
    } catch (...) {
        end();
        throw;
    }
    end();
}

void SqliteTransaction::restoreSync() {
    if (!m_lazySync || !m_connection->m_writer)
        return;
    // Failures are only logged: a throw from here would make end() skip the detach and the
    // release.
    try {
        SqliteConnection::runScript(m_connection->m_writer, fullSync);
    } catch (const std::exception& error) {
        qDebug() << "Cannot restore full sync:" << error.what();
    }
}

void SqliteTransaction::end() {
    // The order matters: both the sync setting and a detach need the transaction to be over, and
    // the release comes last so that the next one does not start with this one's settings.
    restoreSync();
    m_attached.reset();
    m_connection->releaseTransaction();
}
