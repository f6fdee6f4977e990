/*
 * Adds the condition kept for one kind of record to the upload state filter of UploadState, and
 * passes each row found to the stored builder.
 */
#include "models/UploadQuery.h"

#include "core/StringUtils.h"
#include "models/UploadState.h"

QList<qint64> UploadQuery::ids(DbExecutor& db, bool includePending, int limit) const {
    return UploadState::sendableIds(db, m_table, includePending, m_condition, limit);
}

std::optional<QVariantMap> UploadQuery::item(DbExecutor& db, qint64 id) const {
    // Joined to m_condition, so a stored row with this id that does not meet the condition gives
    // no payload.
    const SqlFragment byId = StringUtils::conAND(m_condition, SqlFragment(QStringLiteral("id = ?"), {id}));
    const QList<QVariantMap> rows = UploadState::sendableRows(db, m_table, true, byId);
    if (rows.isEmpty())
        return std::nullopt;
    return m_build(db, rows.first());
}

QList<QVariantMap> UploadQuery::items(DbExecutor& db, bool includePending) const {
    QList<QVariantMap> items;
    for (const QVariantMap& row : UploadState::sendableRows(db, m_table, includePending, m_condition))
        items << m_build(db, row);
    return items;
}
