/*
 * Opens a second, read-only handle on a database file and brackets a group of reads in a
 * transaction. The connection owns the handle and its statement cache; the snapshot only borrows
 * the connection, so it must end first.
 */
#include "data/ReadConnection.h"

#include "data/SqliteError.h"
#include "data/SqliteStatementCache.h"

#include <QDebug>
#include <sqlite3.h>

namespace {
constexpr int readerBusyTimeoutMs = 5000;

void runOnReader(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    // The text is already copied into `message`; freeing null does nothing.
    sqlite3_free(error);
    throw SqliteError(QStringLiteral("%1 in: %2").arg(message, QString::fromLatin1(sql)), rc);
}
} // namespace

std::shared_ptr<ReadConnection> ReadConnection::open(const QString& fileName) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Wrapped before the result is checked, because SQLite usually returns a handle even when
    // opening fails, and the destructor then closes it.
    std::shared_ptr<ReadConnection> connection(new ReadConnection(db));
    if (rc != SQLITE_OK)
        throw SqliteError(QStringLiteral("Cannot open %1: %2")
                              .arg(fileName, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))),
                          rc);
    sqlite3_busy_timeout(db, readerBusyTimeoutMs);
    // As the application's own handles read: plans from the SQL text alone, the file mapped, temporary
    // tables in memory.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    runOnReader(db, "pragma mmap_size = 30000000000");
    runOnReader(db, "pragma temp_store = memory");
    return connection;
}

ReadConnection::ReadConnection(sqlite3* handle)
    : m_handle(handle), m_statements(std::make_shared<SqliteStatementCache>(handle)) {}

ReadConnection::~ReadConnection() {
    // Cached statements go first, since a statement not yet finalized keeps the handle open past
    // `sqlite3_close_v2`.
    m_statements->clear();
    sqlite3_close_v2(m_handle);
}

ReadConnection::Snapshot::Snapshot(ReadConnection& connection) : m_connection(connection) {
    // A plain BEGIN is deferred: the first read after it fixes the commit that is seen.
    runOnReader(m_connection.m_handle, "BEGIN");
}

ReadConnection::Snapshot::~Snapshot() {
    try {
        // An exception leaving a destructor would end the program, so a failure is only logged.
        runOnReader(m_connection.m_handle, "COMMIT");
    } catch (const std::exception& error) {
        qDebug() << "Ending a read failed:" << error.what();
    }
}
