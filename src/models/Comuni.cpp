/*
 * Reads municipalities from their table for searching and paging, and cuts town and province out
 * of the fixed-width key. Only the key and the postcode are held, so both names follow any change
 * of the key.
 */
#include "models/Comuni.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/StringUtils.h"
#include "models/ModelRows.h"

namespace {
const QString fullKeyKey = QStringLiteral("fullKey");
} // namespace

Comuni Comuni::fromJson(const QVariantMap& map) {
    Comuni record;
    record.updateFromJson(map);
    return record;
}

QVariantMap Comuni::toMap(bool, bool) const {
    return {{fullKeyKey, fullKey}, {capKey, cap}};
}

void Comuni::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    fullKey = json.toStr(fullKeyKey);
    cap = json.toNStr(capKey);
}

QString Comuni::comune() const {
    return fullKey.left(comuneLength);
}

QString Comuni::provincia() const {
    // The position counts from 1: for "Bologna", 23 blanks and "BO", characters 31 and 32 give
    // "BO".
    return StringUtils::subStr(fullKey, comuneLength + 1, 2);
}

QString Comuni::toString() const {
    return DecimalsManager::fmtComune(comune(), provincia());
}

QCoro::Task<QList<Comuni>> Comuni::findModels(QString searchText, int limit, int offset) {
    SqlFragment sql("SELECT A.* FROM Comuni A");
    // The trimmed text is wrapped in "%", so "logna" finds Bologna. Blank text leaves the
    // condition out and lists all towns.
    if (StringUtils::isNotEmpty(searchText))
        sql += SqlFragment(" WHERE A.comune LIKE ") +
               *StringUtils::toSql(StringUtils::trim(searchText), QStringLiteral("%"), QStringLiteral("%"));
    // The fixed order keeps successive pages from overlapping, as the key starts with the town
    // name.
    sql += SqlFragment(" ORDER BY A.fullKey" + buildLimitOffset(limit, offset));
    co_return ModelRows::select<Comuni>(sql);
}

QCoro::Task<QList<Comuni>> Comuni::providerQuery(QString searchText, QVariantMap, int limit, int offset) {
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<Comuni>> Comuni::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Comuni>>(&Comuni::providerQuery, std::move(additiveFilters));
}
