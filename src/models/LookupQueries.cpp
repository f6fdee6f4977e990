/*
 * Builds and runs the shared SELECT statements. The list queries are joined from fragments that
 * carry their bound values with them, so placeholders and values stay in the same order. Table and
 * column names are spliced into the text because SQL cannot bind identifiers; they must be program
 * constants, not user input.
 */
#include "models/LookupQueries.h"

#include "core/StringUtils.h"
#include "data/BaseModel.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"

DbExecutor& LookupQueries::executor(DbExecutor* db) {
    return db ? *db : *OVMDatabase::dbEx();
}

std::optional<QVariantMap> LookupQueries::byCodice(const QString& table, const QString& codice,
                                                   DbExecutor* db) {
    return executor(db).selectFirst(QStringLiteral("SELECT * FROM %1 WHERE codice = ?").arg(table), {codice});
}

QList<QVariantMap> LookupQueries::simpleList(const QString& table, const QString& searchText, int codeLength,
                                             int limit, int offset, DbExecutor* db,
                                             const SqlFragment& condition) {
    SqlFragment search = BaseModel::buildSimpleWhere(searchText, codeLength, true);
    // AND binds tighter than OR, so the parentheses keep the whole search one operand when the
    // extra condition is joined to it.
    if (!search.isBlank())
        search = SqlFragment("(") + search + SqlFragment(")");
    const SqlFragment where = StringUtils::conAND(condition, search);
    const SqlFragment sql =
        SqlFragment(QStringLiteral("SELECT A.* FROM %1 A").arg(table)) +
        (where.isBlank() ? SqlFragment() : SqlFragment(" WHERE ") + where) +
        SqlFragment(" ORDER BY A.descrizione" + BaseModel::buildLimitOffset(limit, offset));
    return executor(db).select(sql.text(), sql.values());
}

QList<QVariantMap> LookupQueries::articoliValues(const QString& column, const QString& searchText, int limit,
                                                 int offset) {
    SqlFragment where(QStringLiteral("A.%1 IS NOT NULL AND A.%1 <> ''").arg(column));
    // Without valid parameters the page is empty; a search added below still joins onto 1=0 with
    // AND, which keeps its bound value matched to a placeholder.
    if (!Params::isValid())
        where = SqlFragment("1=0");
    if (StringUtils::isNotEmpty(searchText))
        where += SqlFragment(QStringLiteral(" AND A.%1 LIKE ?").arg(column),
                             {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    // ORDER BY 1 sorts by the first selected column, the value itself.
    const SqlFragment sql =
        SqlFragment(
            QStringLiteral("SELECT DISTINCT A.%1 AS codice, A.%1 AS descrizione FROM Articoli A WHERE ")
                .arg(column)) +
        where + SqlFragment(QStringLiteral(" ORDER BY 1") + BaseModel::buildLimitOffset(limit, offset));
    return OVMDatabase::dbEx()->select(sql.text(), sql.values());
}
