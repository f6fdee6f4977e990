#pragma once

#include <QString>
#include <memory>

class SqliteConnection;

// The open company database: one per process, opened with the schema brought to `version`.
class OVMDatabase {
public:
    static constexpr int version = 171;

    // The folder "db" beside the running program; where that cannot be written (a system-wide install),
    // the folder "db" of the user's data folder.
    static QString dbPath();
    // dbPath joined with the name followed by ".sqlite".
    static QString databaseFilename(const QString& name);
    // Makes the folder when missing (a failure is printed and opening goes on); gives the file name.
    static QString initDb(const QString& name);

    // Closes any open database, then opens (creating or upgrading) the named one. A failing migration
    // rolls back, closes the file and rethrows; a file that cannot be opened gives DatabaseInvalidError.
    static bool open(const QString& name);
    // Closes the open database; db() keeps referring to it until the next open(). A transaction still
    // open (a merge) is interrupted and rolled back, and cannot commit.
    static void close();
    // Closes, then removes every file of the folder whose name begins with the name followed by ".sqlite".
    static void deleteDatabase(const QString& name);

    // The open (or last closed) connection, or none.
    static std::shared_ptr<SqliteConnection> db();
    // The connection; DatabaseInvalidError when there is none.
    static std::shared_ptr<SqliteConnection> dbEx();

    // Forgets the connection (tests).
    static void resetForTests();

private:
    static void migrate(SqliteConnection& connection);
    static void setPragmas(SqliteConnection& connection);
    static void ensureIndexes(SqliteConnection& connection);
};
