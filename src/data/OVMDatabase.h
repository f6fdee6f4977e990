#pragma once

#include <QString>
#include <memory>
#include <optional>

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
    // A database that can be read but not written opens all the same (writeRefusal says why).
    static bool open(const QString& name);
    // Why the open database cannot be written, as found when it opened; none when it can.
    static std::optional<QString> writeRefusal();
    // For an open database that could not be written: once its files can be written (its companions set
    // right where that is ours to do), it is opened again, so that it writes. Whether it can be written now.
    static bool retryWriting();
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
    static bool openFile(const QString& fileName);
    static void migrate(SqliteConnection& connection);
    static void setPragmas(SqliteConnection& connection);
    static void ensureIndexes(SqliteConnection& connection);
};
