#pragma once

#include "data/DbExecutor.h"

#include <QString>
#include <memory>

struct sqlite3;

// A read-only connection of its own to a database file, for reads that run on a worker while the
// application goes on with its own connection: in WAL mode it never waits on a writer and no writer waits
// on it. One thread at a time uses it.
class ReadConnection final : public DbExecutor {
public:
    // Opens the file for reading with the settings of the application's own reads; throws SqliteError.
    static std::shared_ptr<ReadConnection> open(const QString& fileName);
    ~ReadConnection() override;
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    // Runs `work` with this connection inside one read transaction, so that all it reads comes from the
    // same commit, the last one before it began; gives what the work gives.
    template <typename Work> auto read(Work&& work) {
        const Snapshot snapshot(*this);
        return work(static_cast<DbExecutor&>(*this));
    }

protected:
    std::shared_ptr<SqliteStatementCache> statements() override { return m_statements; }

private:
    // A read transaction for as long as it lives.
    class Snapshot {
    public:
        explicit Snapshot(ReadConnection& connection);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

    private:
        ReadConnection& m_connection;
    };

    explicit ReadConnection(sqlite3* handle);

    sqlite3* m_handle;
    std::shared_ptr<SqliteStatementCache> m_statements;
};
