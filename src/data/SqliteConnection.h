#pragma once

#include "data/DbExecutor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <atomic>
#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

struct sqlite3;
class SqliteStatementCache;
class SqliteTransaction;

// One database file, opened twice in serialized mode. The write handle serves transactions, scripts and
// attachments: only one transaction runs at a time, and `transaction()` waits on the event loop until
// the running one ends; waiting writers begin one at a time, in the order they asked. The read handle serves
// every statement run on the connection itself, so a read outside a transaction sees only committed data; in
// WAL mode it never waits for a writer either.
class SqliteConnection : public QObject,
                         public DbExecutor,
                         public std::enable_shared_from_this<SqliteConnection> {
    Q_OBJECT
public:
    // `ImmediateLazySync` commits without waiting for the disk: a power cut may take back its last
    // commits, never corrupt the file. Only for state the application can rebuild (upload progress).
    enum class TransactionKind { Immediate, Exclusive, ImmediateLazySync };

    // Opens (creating when missing) the file for reading and writing; throws SqliteError.
    static std::shared_ptr<SqliteConnection> open(const QString& fileName);
    ~SqliteConnection() override;

    // Closes the file. A transaction still open is doomed: its running statement is interrupted, every
    // later statement or commit of it fails, and the file closes once it has been rolled back.
    void close();
    bool isOpen() const { return m_writer != nullptr && !m_closing; }
    QString fileName() const { return m_fileName; }

    // The read handle; throws SqliteError when the connection is closed.
    sqlite3* statementHandle();
    // The write handle; throws SqliteError when the connection is closed.
    sqlite3* writeHandle();

    // The prepared statements of one of the two handles.
    std::shared_ptr<SqliteStatementCache> statementCache(sqlite3* handle) const;

    // Runs SQL text holding any number of statements, without values (schema scripts), on the write
    // handle.
    void executeScript(const QString& sql);
    // Runs a pragma on both handles, so that reads and writes share the setting.
    void executePragma(const QString& sql);

    int userVersion();
    void setUserVersion(int version);

    // A database file attached read-only for the length of one transaction (a downloaded database).
    struct Attachment {
        QString fileName;
        QString schema; // from code
    };

    // Waits until no other transaction runs, then begins one; with an attachment, the file is attached
    // before the transaction begins and detached after it ends, before the next one can begin.
    QCoro::Task<std::unique_ptr<SqliteTransaction>>
    transaction(TransactionKind kind = TransactionKind::Immediate);
    QCoro::Task<std::unique_ptr<SqliteTransaction>> transaction(TransactionKind kind, Attachment attachment);
    // Begins a transaction at once; throws SqliteError (SQLITE_BUSY) when another one is running.
    std::unique_ptr<SqliteTransaction> beginTransaction(TransactionKind kind = TransactionKind::Immediate);
    std::unique_ptr<SqliteTransaction> beginTransaction(TransactionKind kind, Attachment attachment);

    bool inTransaction() const { return m_transactionRunning; }
    // Writers waiting in `transaction()` for their turn.
    int writersWaiting() const { return static_cast<int>(m_waitingWriters.size()); }

Q_SIGNALS:
    // close() was called on the open connection: work started for this database should stop.
    void closing();

protected:
    // Those of the read handle.
    std::shared_ptr<SqliteStatementCache> statements() override;

private:
    friend class SqliteTransaction;
    class WriterTurn;
    explicit SqliteConnection(QString fileName);
    // Defaults with a destructor stay out of the callers' co_await expressions (GCC 12).
    QCoro::Task<std::unique_ptr<SqliteTransaction>> waitAndBegin(TransactionKind kind,
                                                                 std::optional<Attachment> attachment);
    std::unique_ptr<SqliteTransaction> begin(TransactionKind kind, const Attachment* attachment);
    void releaseTransaction();
    void resumeNextWriter();
    void closeHandles();
    static void runScript(sqlite3* db, const QString& sql);
    [[noreturn]] void failClosed() const;

    sqlite3* m_writer = nullptr;
    sqlite3* m_reader = nullptr;
    std::shared_ptr<SqliteStatementCache> m_writerStatements;
    std::shared_ptr<SqliteStatementCache> m_readerStatements;
    QString m_fileName;
    std::atomic<bool> m_transactionRunning = false;
    // Set by close(); the transaction running then may still roll back on the write handle.
    std::atomic<bool> m_closing = false;
    std::deque<WriterTurn*> m_waitingWriters;
};
