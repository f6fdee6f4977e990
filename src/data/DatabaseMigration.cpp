/*
 * Runs numbered SQL scripts one after another to raise a database's schema version. The upgrade
 * loop gets each script's text through a replaceable loader kept in one static slot, cuts the text
 * into statements and executes them in order. All of it runs on the caller's transaction: nothing
 * here commits or stores the version reached.
 */
#include "data/DatabaseMigration.h"

#include "core/ErrorReport.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QFile>
#include <stdexcept>

namespace {
// Returned by reference, so the setter and the reset assign to the very loader the upgrade calls.
DatabaseMigration::ScriptLoader& currentLoader() {
    static DatabaseMigration::ScriptLoader loader = &DatabaseMigration::resourceScript;
    return loader;
}

bool isComment(const QString& line) {
    return line.trimmed().startsWith(QLatin1String("--"));
}
} // namespace

void DatabaseMigration::upgradeDb(SqliteTransaction& db, int oldVersion, int newVersion) {
    // With this on, ALTER TABLE RENAME leaves references inside triggers and views as they were
    // written.
    db.connection().executeScript(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    // From 3 to 5 this runs script 4, then 5; equal versions run nothing.
    for (int version = oldVersion + 1; version <= newVersion; ++version) {
        try {
            runScript(db, currentLoader()(version));
        } catch (...) {
            ErrorReport::captureMessage(
                QStringLiteral("Upgrade database error from %1 to %2").arg(version).arg(newVersion));
            throw;
        }
    }
}

QStringList DatabaseMigration::statements(const QString& script) {
    QStringList result;
    QString gathered;
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        // Tested on the untrimmed line, so an indented slash is gathered as SQL.
        if (line.startsWith(QLatin1Char('/'))) {
            if (!gathered.trimmed().isEmpty())
                result << gathered;
            gathered.clear();
        } else if (!isComment(line)) {
            gathered += line + QLatin1Char('\n');
        }
    }
    return result;
}

QString DatabaseMigration::resourceScript(int version) {
    QFile file(QStringLiteral(":/assets/migration/%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Migration script %1 is missing").arg(version).toStdString());
    return QString::fromUtf8(file.readAll());
}

void DatabaseMigration::setScriptLoader(ScriptLoader loader) {
    currentLoader() = std::move(loader);
}

void DatabaseMigration::resetScriptLoader() {
    currentLoader() = &DatabaseMigration::resourceScript;
}

void DatabaseMigration::runScript(SqliteTransaction& db, const QString& script) {
    for (const QString& statement : statements(script))
        db.connection().executeScript(statement);
}
