/*
 * Runs SQL for whichever subclass supplies the statement cache. Each call asks for that cache
 * anew, prepares or reuses a statement by its text, binds the values and steps it; the readers
 * differ in how much they step and what they keep. The row helpers build their SQL from map keys
 * and pass it on to insert and execute.
 */
#include "data/DbExecutor.h"

#include "data/SqliteError.h"
#include "data/SqliteStatement.h"
#include "data/SqliteStatementCache.h"

#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

namespace {
// Table and column names are spliced into SQL text, so they must be plain identifiers from code.
const QString& checkedIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw SqliteError(QStringLiteral("Invalid SQL identifier: %1").arg(name), SQLITE_MISUSE);
    return name;
}
} // namespace

QList<QVariantMap> DbExecutor::select(const QString& sql, const QVariantList& values) {
    SqliteStatement statement(statements(), sql);
    statement.bind(values);
    QList<QVariantMap> rows;
    while (statement.step())
        rows.append(statement.row());
    return rows;
}

void DbExecutor::selectEach(const QString& sql, const QVariantList& values,
                            const std::function<void(const SqliteStatement&)>& visit) {
    // The visitor gets the live statement, which moves on with the next step, so it must copy what
    // it wants to keep.
    SqliteStatement statement(statements(), sql);
    statement.bind(values);
    while (statement.step())
        visit(statement);
}

std::optional<QVariantMap> DbExecutor::selectFirst(const QString& sql, const QVariantList& values) {
    SqliteStatement statement(statements(), sql);
    statement.bind(values);
    if (!statement.step())
        return std::nullopt;
    return statement.row();
}

// A NULL in the column comes back as an optional holding a null QVariant; an empty optional means
// that no row was found.
std::optional<QVariant> DbExecutor::selectValue(const QString& sql, const QVariantList& values) {
    SqliteStatement statement(statements(), sql);
    statement.bind(values);
    if (!statement.step())
        return std::nullopt;
    return statement.value(0);
}

int DbExecutor::execute(const QString& sql, const QVariantList& values) {
    // Held for the whole call, so the cache outlives the raw handle's last use below.
    const auto cache = statements();
    sqlite3* db = cache->handle();
    SqliteStatement statement(cache, sql);
    statement.bind(values);
    // Stepped to the end, because a statement that gives rows, such as one with RETURNING, is
    // finished only then.
    while (statement.step()) {
    }
    // SQLite counts the latest INSERT, UPDATE or DELETE, so the number says nothing about other
    // kinds of statement.
    return sqlite3_changes(db);
}

qint64 DbExecutor::insert(const QString& sql, const QVariantList& values) {
    const auto cache = statements();
    sqlite3* db = cache->handle();
    SqliteStatement statement(cache, sql);
    statement.bind(values);
    while (statement.step()) {
    }
    return sqlite3_last_insert_rowid(db);
}

qint64 DbExecutor::insertRow(const QString& table, const QVariantMap& row) {
    // An empty column list is not valid SQL, so a row without values takes this form.
    if (row.isEmpty())
        return insert(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(checkedIdentifier(table)));
    QStringList columns, markers;
    // The map iterates in key order and values() follows the same order, so markers and values
    // line up: {b: 2, a: 1} gives (a,b) with 1, 2.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << checkedIdentifier(it.key());
        markers << QStringLiteral("?");
    }
    return insert(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(checkedIdentifier(table), columns.join(QLatin1Char(',')), markers.join(QLatin1Char(','))),
        row.values());
}

// The SET markers come before those in the condition, so the row's values are bound first. The
// condition goes into the SQL unchecked and must be code text; the row needs at least one column.
int DbExecutor::updateRows(const QString& table, const QVariantMap& row, const QString& where,
                           const QVariantList& whereValues) {
    QStringList assignments;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        assignments << checkedIdentifier(it.key()) + QStringLiteral(" = ?");
    return execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(checkedIdentifier(table), assignments.join(QStringLiteral(", ")), where),
                   row.values() + whereValues);
}
