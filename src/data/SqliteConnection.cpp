#include "data/SqliteConnection.h"

#include "data/AttachedDatabase.h"
#include "data/SqliteError.h"
#include "data/SqliteStatement.h"
#include "data/SqliteStatementCache.h"
#include "data/SqliteTransaction.h"

#include <sqlite3.h>

namespace {
constexpr int busyTimeoutMs = 5000;

// URI names let the merge attach its download read-only.
sqlite3* openHandle(const QString& fileName) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        throw SqliteError(QStringLiteral("Cannot open %1: %2").arg(fileName, message), rc);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Plans from the SQL text alone: otherwise a kept statement is compiled again each time another
    // value is bound where SQLite would look at it (any LIKE pattern), as in every catalogue search page.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    return db;
}

} // namespace

// A writer's place in the queue. It leaves the queue when it goes, so a resumption posted for it never
// reaches a coroutine that has gone.
class SqliteConnection::WriterTurn {
public:
    explicit WriterTurn(SqliteConnection& connection) : m_connection(connection) {}
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    ~WriterTurn() { std::erase(m_connection.m_waitingWriters, this); }

    // GCC 12 copies an awaiter taken by reference; the turn itself stays where it was made.
    auto operator co_await() {
        struct Awaiter {
            WriterTurn* turn;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> writer) {
                turn->m_writer = writer;
                turn->m_connection.m_waitingWriters.push_back(turn);
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{this};
    }

    void resume() const { m_writer.resume(); }

private:
    SqliteConnection& m_connection;
    std::coroutine_handle<> m_writer;
};

void SqliteConnection::runScript(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return;
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    throw SqliteError(QStringLiteral("%1 in: %2").arg(message, sql), rc);
}

SqliteConnection::SqliteConnection(QString fileName) : m_fileName(std::move(fileName)) {}

std::shared_ptr<SqliteConnection> SqliteConnection::open(const QString& fileName) {
    std::shared_ptr<SqliteConnection> connection(new SqliteConnection(fileName));
    connection->m_writer = openHandle(fileName);
    connection->m_reader = openHandle(fileName);
    connection->m_writerStatements = std::make_shared<SqliteStatementCache>(connection->m_writer);
    connection->m_readerStatements = std::make_shared<SqliteStatementCache>(connection->m_reader);
    return connection;
}

SqliteConnection::~SqliteConnection() {
    closeHandles();
}

void SqliteConnection::close() {
    if (!m_writer || m_closing.exchange(true))
        return;
    Q_EMIT closing();
    if (!m_transactionRunning) {
        closeHandles();
        return;
    }
    sqlite3_interrupt(m_writer);
}

void SqliteConnection::closeHandles() {
    // A statement still running when the handles close is finalized when it ends; the file closes then.
    if (m_readerStatements)
        m_readerStatements->clear();
    if (m_writerStatements)
        m_writerStatements->clear();
    sqlite3_close_v2(m_reader);
    sqlite3_close_v2(m_writer);
    m_reader = nullptr;
    m_writer = nullptr;
}

void SqliteConnection::failClosed() const {
    throw SqliteError(QStringLiteral("Database %1 is closed").arg(m_fileName), SQLITE_MISUSE);
}

sqlite3* SqliteConnection::statementHandle() {
    if (!isOpen())
        failClosed();
    return m_reader;
}

std::shared_ptr<SqliteStatementCache> SqliteConnection::statements() {
    return statementCache(statementHandle());
}

sqlite3* SqliteConnection::writeHandle() {
    if (!isOpen())
        failClosed();
    return m_writer;
}

std::shared_ptr<SqliteStatementCache> SqliteConnection::statementCache(sqlite3* handle) const {
    return handle == m_writer ? m_writerStatements : m_readerStatements;
}

void SqliteConnection::executeScript(const QString& sql) {
    runScript(writeHandle(), sql);
}

void SqliteConnection::executePragma(const QString& sql) {
    runScript(writeHandle(), sql);
    runScript(statementHandle(), sql);
}

int SqliteConnection::userVersion() {
    SqliteStatement statement(statementCache(writeHandle()), QStringLiteral("PRAGMA user_version"));
    return statement.step() ? statement.value(0).toInt() : 0;
}

void SqliteConnection::setUserVersion(int version) {
    executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QCoro::Task<std::unique_ptr<SqliteTransaction>> SqliteConnection::transaction(TransactionKind kind) {
    return waitAndBegin(kind, std::nullopt);
}

QCoro::Task<std::unique_ptr<SqliteTransaction>> SqliteConnection::transaction(TransactionKind kind,
                                                                              Attachment attachment) {
    return waitAndBegin(kind, std::move(attachment));
}

QCoro::Task<std::unique_ptr<SqliteTransaction>>
SqliteConnection::waitAndBegin(TransactionKind kind, std::optional<Attachment> attachment) {
    const auto self = shared_from_this();
    if (self->m_transactionRunning || !self->m_waitingWriters.empty()) {
        WriterTurn turn(*self);
        co_await turn;
    }
    co_return self->begin(kind, attachment ? &*attachment : nullptr);
}

std::unique_ptr<SqliteTransaction> SqliteConnection::beginTransaction(TransactionKind kind) {
    return begin(kind, nullptr);
}

std::unique_ptr<SqliteTransaction> SqliteConnection::beginTransaction(TransactionKind kind,
                                                                      Attachment attachment) {
    return begin(kind, &attachment);
}

std::unique_ptr<SqliteTransaction> SqliteConnection::begin(TransactionKind kind,
                                                           const Attachment* attachment) {
    writeHandle();
    if (m_transactionRunning.exchange(true))
        throw SqliteError(QStringLiteral("Another transaction is running on %1").arg(m_fileName),
                          SQLITE_BUSY);
    try {
        std::unique_ptr<AttachedDatabase> attached;
        if (attachment)
            attached = std::make_unique<AttachedDatabase>(shared_from_this(), attachment->fileName,
                                                          attachment->schema);
        return std::unique_ptr<SqliteTransaction>(
            new SqliteTransaction(shared_from_this(), kind, std::move(attached)));
    } catch (...) {
        releaseTransaction();
        throw;
    }
}

void SqliteConnection::releaseTransaction() {
    m_transactionRunning = false;
    if (m_closing)
        closeHandles();
    // Waiters resume from the event loop, never inside the ending transaction's own call chain.
    QMetaObject::invokeMethod(this, &SqliteConnection::resumeNextWriter, Qt::QueuedConnection);
}

void SqliteConnection::resumeNextWriter() {
    // A transaction begun at once since the resumption was posted keeps the first writer waiting; its end
    // posts again.
    if (m_transactionRunning || m_waitingWriters.empty())
        return;
    const WriterTurn* next = m_waitingWriters.front();
    m_waitingWriters.pop_front();
    // Should the next writer fail to begin (the file closed), the one after it still gets its turn.
    if (!m_waitingWriters.empty())
        QMetaObject::invokeMethod(this, &SqliteConnection::resumeNextWriter, Qt::QueuedConnection);
    // The writer begins at once, and may be the last owner of this connection: nothing here runs after.
    next->resume();
}
