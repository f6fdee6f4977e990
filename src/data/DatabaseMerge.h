#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DbExecutor;

// The statements that merge the downloaded company database, attached as "tempDb", into the open one
// ("main"): each table moves with one set-based statement, and what only the device has (documents and
// their movements, counters that ran ahead) survives. They run on the caller's transaction; a failure
// leaves it to be rolled back.
class DatabaseMerge {
public:
    // Full: banks reconciled and cash shifts copied. Incremental: master data without those two.
    // Background: the stock refresh, touching only movements, balances and pre-orders.
    enum class Mode { Full, Incremental, Background };

    struct Statement {
        QString sql;
        QString log; // printed to the debug output before the statement runs, when not empty
    };

    static const QString downloadSchema; // "tempDb"

    // The merge's statements in their order. Reads the columns of both schemas, so the download must be
    // attached; throws when a downloaded table shares no column with the local one.
    static QList<Statement> plan(DbExecutor& db, Mode mode);
    // Plans and runs the statements, printing their log lines.
    static void run(DbExecutor& db, Mode mode);

    // The column names of a table in a schema; empty when the table does not exist there.
    static QStringList columns(DbExecutor& db, const QString& schema, const QString& table);
};
