#pragma once

#include "data/DbExecutor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

struct sqlite3;
class SqliteTransaction;

// One SQLite connection, opened in serialized mode. Writers go through a SqliteTransaction: only one
// transaction runs at a time, and `transaction()` waits on the event loop until the running one ends.
class SqliteConnection : public QObject,
                         public DbExecutor,
                         public std::enable_shared_from_this<SqliteConnection> {
    Q_OBJECT
public:
    enum class TransactionKind { Immediate, Exclusive };

    // Opens (creating when missing) the file for reading and writing; throws SqliteError.
    static std::shared_ptr<SqliteConnection> open(const QString& fileName);
    ~SqliteConnection() override;

    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; }

    SqliteConnection& connection() override { return *this; }

    // The handle for statements; throws SqliteError when the connection is closed.
    sqlite3* handle();

    // Runs SQL text holding any number of statements, without values (schema scripts, pragmas).
    void executeScript(const QString& sql);

    int userVersion();
    void setUserVersion(int version);

    // Waits until no other transaction runs, then begins one.
    QCoro::Task<std::unique_ptr<SqliteTransaction>>
    transaction(TransactionKind kind = TransactionKind::Immediate);
    // Begins a transaction at once; throws SqliteError (SQLITE_BUSY) when another one is running.
    std::unique_ptr<SqliteTransaction> beginTransaction(TransactionKind kind = TransactionKind::Immediate);

    bool inTransaction() const { return m_transactionRunning; }

Q_SIGNALS:
    void transactionEnded();

private:
    friend class SqliteTransaction;
    explicit SqliteConnection(QString fileName);
    void releaseTransaction();

    sqlite3* m_db = nullptr;
    QString m_fileName;
    std::atomic<bool> m_transactionRunning = false;
};
