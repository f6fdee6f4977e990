#pragma once

struct sqlite3;
class SqliteConnection;

// The whole content of an open database, copied into memory when made and put back into the same
// database as often as needed (SQLite's online backup, on the connection's write handle).
class DatabaseSnapshot {
public:
    explicit DatabaseSnapshot(SqliteConnection& db);
    ~DatabaseSnapshot();
    DatabaseSnapshot(const DatabaseSnapshot&) = delete;
    DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

    // The database as it was when the snapshot was made; no transaction may be running.
    void restore();

private:
    SqliteConnection& m_db;
    sqlite3* m_copy = nullptr;
};
