#pragma once

#include <QString>

// A consistent copy of a database file as its last commit left it, what its write-ahead log holds
// included. It is read through a connection of its own, so a worker makes it while the application
// goes on reading and writing, and a checkpoint meanwhile cannot tear it.
class DatabaseSnapshot {
public:
    // Writes the copy to `target`, which must not exist or be empty; throws SqliteError.
    static void write(const QString& databaseFile, const QString& target);
};
