/*
 * Adds the cash account to the shared lookup mapping and leaves withdrawn banks out of the list.
 */
#include "models/Banche.h"

#include "core/JsonExtension.h"

namespace {
const QString cassaKey = QStringLiteral("cassa");
}

QCoro::Task<QList<Banche>> Banche::findModels(QString searchText, int limit, int offset) {
    // COALESCE keeps banks whose deleted is NULL: 0 <> -1 holds, whereas NULL <> -1 would drop the
    // row.
    co_return readRows(LookupQueries::simpleList(tableName(), searchText, codeLength, limit, offset, nullptr,
                                                 SqlFragment("COALESCE(A.deleted, 0) <> -1")));
}

QVariantMap Banche::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    map.insert(cassaKey, cassa);
    return map;
}

void Banche::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    BaseModelSimple::updateFromJson(map, forApi, forClone);
    cassa = JsonExtension(map).toStr(cassaKey);
}
