/*
 * Finds out whether a database can be written, from two sides: the file system's permissions and a
 * trial write through SQLite. The trial decides whether there is a refusal; the permissions then
 * supply the reasons shown to the user, with SQLite's own text as the fallback. Restoring write
 * permission on companion files is a separate step that works on paths alone and needs no
 * connection.
 */
#include "data/DatabaseWriteAccess.h"

#include "data/SqliteConnection.h"
#include "data/SqliteError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace {
// A file that does not exist is no obstacle, so absent companions are not reported.
bool unwritable(const QFileInfo& file) {
    return file.exists() && !file.isWritable();
}

bool refusesWriting(int code) {
    // The low byte is the primary result code: the extended code 1032 gives 8, SQLITE_READONLY.
    // Busy and locked codes fall to the default.
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

// What of the file system keeps the database from being written, as the person reads it.
QStringList causes(const QString& fileName) {
    QStringList found;
    const QFileInfo database(fileName);
    if (unwritable(database))
        found << QStringLiteral("il file del database \"%1\" è in sola lettura")
                     .arg(QDir::toNativeSeparators(database.absoluteFilePath()));
    for (const QString& suffix : DatabaseWriteAccess::companionSuffixes) {
        const QFileInfo companion(fileName + suffix);
        if (unwritable(companion))
            found << QStringLiteral("il file \"%1\", che accompagna il database, è in sola lettura")
                         .arg(QDir::toNativeSeparators(companion.absoluteFilePath()));
    }
    const QFileInfo folder(database.absolutePath());
    if (unwritable(folder))
        found << QStringLiteral(
                     "la cartella \"%1\" non consente di creare i file che accompagnano il database")
                     .arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return found;
}
} // namespace

void DatabaseWriteAccess::repairCompanions(const QString& fileName) {
    // When the database itself is read-only its companions are left alone.
    if (unwritable(QFileInfo(fileName)))
        return;
    for (const QString& suffix : companionSuffixes) {
        const QString companion = fileName + suffix;
        // Adds the owner's write bit to the permissions already there, keeping the others.
        if (unwritable(QFileInfo(companion)))
            QFile::setPermissions(companion, QFile::permissions(companion) | QFileDevice::WriteOwner);
    }
}

bool DatabaseWriteAccess::filesWritable(const QString& fileName) {
    return causes(fileName).isEmpty();
}

std::optional<QString> DatabaseWriteAccess::refusal(SqliteConnection& connection) {
    std::optional<int> refused;
    QString engineText;
    try {
        const int version = connection.userVersion();
        // Takes the write lock at once. The connection must not be in a transaction already, as
        // BEGIN does not nest.
        connection.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
        // Caught separately so that the ROLLBACK below still runs after a refused write.
        try {
            // Writes the first page, as any change does, and opens the journal a change needs.
            connection.executeScript(QStringLiteral("PRAGMA user_version = %1").arg(version));
        } catch (const SqliteError& error) {
            refused = error.code();
            engineText = error.detail();
        }
        connection.executeScript(QStringLiteral("ROLLBACK"));
    } catch (const SqliteError& error) {
        // SQLite may have ended the transaction itself, which makes ROLLBACK fail as well; the
        // first error is the one that explains the refusal, so it is kept.
        if (!refused) {
            refused = error.code();
            engineText = error.detail();
        }
    }
    if (!refused || !refusesWriting(*refused))
        return std::nullopt;
    QStringList why = causes(connection.fileName());
    if (why.isEmpty())
        why << QStringLiteral("il database non accetta modifiche (%1)").arg(engineText);
    return QStringLiteral("I dati dell'azienda non possono essere scritti: %1. Finché non potranno esserlo, "
                          "nulla di ciò che si registra verrà salvato e i dati in attesa non saranno inviati "
                          "al server.")
        .arg(why.join(QStringLiteral("; ")));
}
