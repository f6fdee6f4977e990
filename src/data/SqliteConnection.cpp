#include "data/SqliteConnection.h"

#include "data/SqliteError.h"
#include "data/SqliteStatement.h"
#include "data/SqliteTransaction.h"

#include <QCoro/QCoroSignal>
#include <sqlite3.h>

namespace {
constexpr int busyTimeoutMs = 5000;
}

SqliteConnection::SqliteConnection(QString fileName) : m_fileName(std::move(fileName)) {}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const QString& fileName) {
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(fileName));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &connection->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = connection->m_db ? QString::fromUtf8(sqlite3_errmsg(connection->m_db))
                                                 : QString::fromUtf8(sqlite3_errstr(rc));
        throw SqliteError(QStringLiteral("Cannot open %1: %2").arg(fileName, message), rc);
    }
    sqlite3_busy_timeout(connection->m_db, busyTimeoutMs);
    return connection;
}

SqliteConnection::~SqliteConnection() {
    close();
}

void SqliteConnection::close() {
    if (!m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

sqlite3* SqliteConnection::handle() {
    if (!m_db)
        throw SqliteError(QStringLiteral("Database %1 is closed").arg(m_fileName), SQLITE_MISUSE);
    return m_db;
}

void SqliteConnection::executeScript(const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    throw SqliteError(QStringLiteral("%1 in: %2").arg(message, sql), rc);
}

int SqliteConnection::userVersion() {
    SqliteStatement statement(handle(), QStringLiteral("PRAGMA user_version"));
    return statement.step() ? statement.value(0).toInt() : 0;
}

void SqliteConnection::setUserVersion(int version) {
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QCoro::Task<std::unique_ptr<SqliteTransaction>> SqliteConnection::transaction(TransactionKind kind) {
    const auto self = shared_from_this();
    while (self->m_transactionRunning)
        co_await qCoro(self.get(), &SqliteConnection::transactionEnded);
    co_return self->beginTransaction(kind);
}

std::unique_ptr<SqliteTransaction> SqliteConnection::beginTransaction(TransactionKind kind) {
    handle();
    if (m_transactionRunning.exchange(true))
        throw SqliteError(QStringLiteral("Another transaction is running on %1").arg(m_fileName),
                          SQLITE_BUSY);
    try {
        return std::unique_ptr<SqliteTransaction>(
            new SqliteTransaction(shared_from_this(), kind == TransactionKind::Exclusive));
    } catch (...) {
        releaseTransaction();
        throw;
    }
}

void SqliteConnection::releaseTransaction() {
    m_transactionRunning = false;
    // Waiters resume from the event loop, never inside the ending transaction's own call chain.
    QMetaObject::invokeMethod(this, &SqliteConnection::transactionEnded, Qt::QueuedConnection);
}
