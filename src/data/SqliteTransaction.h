#pragma once

#include "data/DbExecutor.h"

#include <memory>

class SqliteConnection;

// A running transaction of a connection. It ends with commit(); destroyed without it, it rolls back.
class SqliteTransaction : public DbExecutor {
public:
    ~SqliteTransaction() override;
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Throws SqliteError when the transaction has already ended.
    SqliteConnection& connection() override;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    friend class SqliteConnection;
    SqliteTransaction(std::shared_ptr<SqliteConnection> connection, bool exclusive);
    void finish(const char* sql);

    std::shared_ptr<SqliteConnection> m_connection;
    bool m_active = false;
};
