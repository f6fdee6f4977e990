#pragma once

#include "core/SqlFragment.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class DbExecutor;

// What the synchroniser reads of one kind of record to upload it. Made on the interface thread, where the
// parameters it depends on are read; its reads then run on any thread, through the executor given.
class UploadQuery {
public:
    // The payload of a stored record of the kind, from its row; what else it holds is read through the
    // executor. The stand-in of UploadRefusal when one of its values does not read as its kind.
    using Build = std::function<QVariantMap(DbExecutor& db, const QVariantMap& row)>;

    // The records of the table that meet the condition.
    UploadQuery(QString table, SqlFragment condition, Build build)
        : m_table(std::move(table)), m_condition(std::move(condition)), m_build(std::move(build)) {}

    // The ids of the records to send (with `includePending` also of those being sent), in table order;
    // the first `limit` of them (-1: all).
    QList<qint64> ids(DbExecutor& db, bool includePending, int limit = -1) const;
    // The payload of the record with the id while it waits, to send or being sent; none otherwise (it was
    // deleted, or sent).
    std::optional<QVariantMap> item(DbExecutor& db, qint64 id) const;
    // The payloads of the records to send (with `includePending` also of those being sent), in table order.
    QList<QVariantMap> items(DbExecutor& db, bool includePending) const;

private:
    QString m_table;
    SqlFragment m_condition;
    Build m_build;
};
