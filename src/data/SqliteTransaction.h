#pragma once

#include "data/DbExecutor.h"
#include "data/SqliteConnection.h"

#include <memory>

class AttachedDatabase;

// A running transaction of a connection, on its write handle. It ends with commit(); destroyed without
// it, it rolls back. Once the connection has been closed every statement and the commit fail, and the
// transaction can only roll back.
class SqliteTransaction : public DbExecutor {
public:
    ~SqliteTransaction() override;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Throws SqliteError when the transaction has already ended.
    SqliteConnection& connection();
    // The write handle; throws SqliteError when the transaction has ended or the connection was closed.
    sqlite3* statementHandle();

    // Throws SqliteError, after rolling back, when the commit fails or the connection was closed.
    void commit();
    void rollback();
    bool isActive() const { return m_active; }

protected:
    // Those of the write handle.
    std::shared_ptr<SqliteStatementCache> statements() override;

private:
    friend class SqliteConnection;
    SqliteTransaction(std::shared_ptr<SqliteConnection> connection, SqliteConnection::TransactionKind kind,
                      std::unique_ptr<AttachedDatabase> attached);
    // Detaches what was attached for this transaction, then lets the next one begin.
    void end();
    void restoreSync();

    std::shared_ptr<SqliteConnection> m_connection;
    std::unique_ptr<AttachedDatabase> m_attached;
    bool m_lazySync = false;
    bool m_active = false;
};
