#include "data/SqliteTransaction.h"

#include "data/SqliteConnection.h"
#include "data/SqliteError.h"

#include <QDebug>
#include <sqlite3.h>

SqliteTransaction::SqliteTransaction(std::shared_ptr<SqliteConnection> connection, bool exclusive)
    : m_connection(std::move(connection)) {
    m_connection->executeScript(exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                          : QStringLiteral("BEGIN IMMEDIATE"));
    m_active = true;
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_active)
        return;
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

void SqliteTransaction::commit() {
    try {
        finish("COMMIT");
    } catch (...) {
        // A failed COMMIT leaves the transaction open in SQLite; end it so the connection stays usable.
        if (m_connection->isOpen() && !sqlite3_get_autocommit(m_connection->handle()))
            sqlite3_exec(m_connection->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteTransaction::rollback() {
    finish("ROLLBACK");
}

void SqliteTransaction::finish(const char* sql) {
    SqliteConnection& db = connection();
    m_active = false;
    try {
        if (db.isOpen() && !sqlite3_get_autocommit(db.handle()))
            db.executeScript(QString::fromLatin1(sql));
    } catch (...) {
        db.releaseTransaction();
        throw;
    }
    db.releaseTransaction();
}
