#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class SqliteStatement;
class SqliteStatementCache;

// Where a statement runs: the open connection itself, a transaction on it, or a read-only connection of a
// worker. SQL text comes from code only; every value is bound to a positional "?" marker, in order.
class DbExecutor {
public:
    virtual ~DbExecutor() = default;

    // Every row, each a map from column name to value (integer, real, text, bytes or null).
    QList<QVariantMap> select(const QString& sql, const QVariantList& values = {});
    // Hands each row to `visit` while the statement stands on it, without building maps.
    void selectEach(const QString& sql, const QVariantList& values,
                    const std::function<void(const SqliteStatement&)>& visit);
    // The first row, or none.
    std::optional<QVariantMap> selectFirst(const QString& sql, const QVariantList& values = {});
    // The first column of the first row, or none when there is no row.
    std::optional<QVariant> selectValue(const QString& sql, const QVariantList& values = {});
    // Runs a statement that gives no rows; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& values = {});
    // Runs an INSERT; returns the row id of the new row.
    qint64 insert(const QString& sql, const QVariantList& values = {});

    // INSERT of one row whose columns are the keys of the map; returns the new row id.
    qint64 insertRow(const QString& table, const QVariantMap& row);
    // UPDATE of the map's columns in the rows matching `where`; returns the number of rows changed.
    int updateRows(const QString& table, const QVariantMap& row, const QString& where,
                   const QVariantList& whereValues);

protected:
    // The statements of the SQLite handle this executor runs on, reused by their SQL text; throws when this
    // executor can no longer be used.
    virtual std::shared_ptr<SqliteStatementCache> statements() = 0;
};
