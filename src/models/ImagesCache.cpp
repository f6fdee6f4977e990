/*
 * Records which version of a picture the device holds in each size. store writes a row in a
 * transaction of its own, readRowVersion reads it back through findById, and Images compares its
 * versions with the same rows.
 */
#include "models/ImagesCache.h"

#include "core/JsonExtension.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ModelRows.h"

ImagesCache ImagesCache::fromJson(const QVariantMap& row) {
    ImagesCache record;
    record.rv = JsonExtension(row).toNStr(QStringLiteral("rv"));
    return record;
}

QCoro::Task<> ImagesCache::store(qint64 id, QString rv, QString imageType) {
    const auto db = OVMDatabase::dbEx();
    auto transaction = co_await db->transaction();
    // REPLACE removes only a row that conflicts on a unique key, so replacing the former version
    // depends on the table's key covering id and imageType.
    transaction->execute(
        QStringLiteral("INSERT OR REPLACE INTO ImagesCache (id, rv, imageType) VALUES (?, ?, ?)"),
        {id, rv, imageType});
    transaction->commit();
}

QCoro::Task<std::optional<ImagesCache>> ImagesCache::findById(qint64 id, QString imageType) {
    co_return ModelRows::first<ImagesCache>(OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT * FROM ImagesCache WHERE id = ? AND imageType = ? LIMIT 1"), {id, imageType}));
}

QCoro::Task<std::optional<QString>> ImagesCache::readRowVersion(qint64 id, QString imageType) {
    auto find = findById(id, imageType);
    const auto row = co_await std::move(find);
    // A recorded row with a null version still gives a value, a null string, which differs from
    // having no row.
    if (!row)
        co_return std::nullopt;
    co_return row->rv;
}
