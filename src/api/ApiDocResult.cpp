/*
 * Builds a document record in two stages: the base reads the flag and message, then the payload is
 * split into header and rows. A malformed answer throws, so no partial record is returned.
 */
#include "api/ApiDocResult.h"

#include "core/AppErrors.h"
#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

namespace {
JsonTypeError notA(const QString& key, const QString& expected, const QVariant& value) {
    return JsonTypeError(key, expected, QString::fromLatin1(value.typeName()));
}
} // namespace

ApiDocResult ApiDocResult::fromData(const QVariantMap& answer) {
    ApiDocResult record(ApiCommandResult::fromData(answer));
    record.doc = _processDocT(objectData(answer));
    return record;
}

ApiDocResult::Doc ApiDocResult::_processDocT(const std::optional<QVariantMap>& data) {
    if (!data)
        throw ApiError();
    // The header keeps the whole map, so "rows" stays in it besides the separate list.
    return Doc{*data, _processRows(*data)};
}

QList<QVariantMap> ApiDocResult::_processRows(const QVariantMap& data) {
    const QVariant rows = data.value(QStringLiteral("rows"));
    // An empty list passes and gives a document without rows; a missing key throws.
    if (VariantKind::of(rows) != VariantKind::List)
        throw notA(QStringLiteral("rows"), QStringLiteral("lista"), rows);
    QList<QVariantMap> maps;
    for (const QVariant& row : rows.toList()) {
        if (VariantKind::of(row) != VariantKind::Map)
            throw notA(QStringLiteral("rows"), QStringLiteral("lista di oggetti"), row);
        maps.append(row.toMap());
    }
    return maps;
}
