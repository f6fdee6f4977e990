#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class SqliteTransaction;

// Brings a company database from one schema version to another by running the migration scripts
// ":/assets/migration/<n>.sql" in order.
//
// Script format: a line whose first character is "/" ends the statement gathered so far (the rest of
// that line is ignored); a line whose first non-blank characters are "--" is a comment; every other
// line is gathered as it is. Text after the last "/" line never runs.
class DatabaseMigration {
public:
    // Gives the text of script n; throws when it cannot be read.
    using ScriptLoader = std::function<QString(int version)>;

    // Runs scripts oldVersion + 1 .. newVersion. When script n fails, reports
    // "Upgrade database error from n to newVersion" and rethrows; later scripts do not run.
    static void upgradeDb(SqliteTransaction& db, int oldVersion, int newVersion);

    // The statements of a script, in order.
    static QStringList statements(const QString& script);

    // The scripts compiled into the application.
    static QString resourceScript(int version);

    // Tests replace the scripts' source; reset goes back to the resources.
    static void setScriptLoader(ScriptLoader loader);
    static void resetScriptLoader();

private:
    static void runScript(SqliteTransaction& db, const QString& script);
};
