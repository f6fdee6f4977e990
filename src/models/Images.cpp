/*
 * Stores and finds the picture records of the Images table, and works out which pictures must be
 * downloaded by comparing their version with the one in ImagesCache. A record brings its id along
 * instead of getting it from the insert, so isNew cannot tell a new one from a stored one;
 * checkIsNew asks the table.
 */
#include "models/Images.h"

#include "core/BoolUtils.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "data/DbExecutor.h"
#include "models/ModelRows.h"

namespace {
const QString classeKey = QStringLiteral("classe");
const QString isMainKey = QStringLiteral("isMain");
const QString indiceKey = QStringLiteral("indice");
const QString rvKey = QStringLiteral("rv");

// A size of a picture is up to date when its cache row carries the picture's version; a picture
// without a version only needs a row.
SqlFragment sizeIsCurrent(const QString& imageType) {
    // The outer query must name the Images table I. For a picture at version B with a cached A, no
    // cache row matches, so the size is not current. Each use adds one bound value, in the order
    // of the question marks.
    return SqlFragment(
        QStringLiteral("EXISTS (SELECT 1 FROM ImagesCache C WHERE C.id = I.id AND C.imageType = ? "
                       "AND (I.rv IS NULL OR C.rv = I.rv))"),
        {imageType});
}
} // namespace

Images Images::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Images record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

QVariantMap Images::toMap(bool, bool) const {
    // isMain is written as -1 or 0 whatever the flags of toMap say; findMainByArticolo relies on
    // the -1.
    return {{idKey, nullable(id)},        {classeKey, classe}, {chiaveKey, chiave},
            {isMainKey, isMain ? -1 : 0}, {indiceKey, indice}, {rvKey, rv}};
}

void Images::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    id = json.toNInt(idKey);
    classe = json.toNStr(classeKey);
    chiave = json.toNStr(chiaveKey);
    isMain = BoolUtils::decode(map.value(isMainKey), 0, forApi, forClone);
    const qint64 position = json.toInt(indiceKey);
    // A position that reads as 0 becomes 1; a 3 stays 3.
    indice = position == 0 ? 1 : static_cast<int>(position);
    rv = json.toNStr(rvKey);
}

QCoro::Task<bool> Images::checkIsNew(DbExecutor& db) {
    // Without an id the comparison is with NULL, which in SQL is true for no row, so the record
    // counts as new.
    co_return !db.selectFirst(QStringLiteral("SELECT 1 FROM Images WHERE id = ?"), {nullable(id)});
}

QCoro::Task<std::optional<qint64>> Images::dbInsert(DbExecutor& db) {
    co_return db.insertRow(table, toMap());
}

QCoro::Task<std::optional<qint64>> Images::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(table, toMap(), QStringLiteral("id = ?"), {nullable(id)});
}

QCoro::Task<std::optional<Images>> Images::findById(std::optional<qint64> id) {
    // The database is asked for before the id is checked, so a closed one is noticed even when no
    // id is given.
    const auto db = OVMDatabase::dbEx();
    if (!id)
        co_return std::nullopt;
    co_return ModelRows::first<Images>(
        db->selectFirst(QStringLiteral("SELECT * FROM Images WHERE id = ? LIMIT 1"), {*id}));
}

QCoro::Task<std::optional<Images>> Images::findMainByArticolo(QString articolo) {
    co_return ModelRows::first<Images>(OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT * FROM Images WHERE classe = 'ART' AND chiave = ? AND isMain = ? LIMIT 1"),
        {articolo, -1}));
}

QCoro::Task<QList<Images>> Images::findByArticolo(QString articolo) {
    co_return ModelRows::select<Images>(
        SqlFragment("SELECT * FROM Images WHERE classe = 'ART' AND chiave = ?", {articolo}));
}

QCoro::Task<QList<Images>> Images::findNeedToBeDownloaded() {
    // The EXISTS tests join no rows, so a picture lacking both sizes still appears once. "N" and
    // "S" must stay equal to normalSize and smallSize of ImagesCache.
    co_return ModelRows::select<Images>(SqlFragment("SELECT I.* FROM Images I WHERE NOT ") +
                                        sizeIsCurrent(QStringLiteral("N")) + SqlFragment(" OR NOT ") +
                                        sizeIsCurrent(QStringLiteral("S")) + SqlFragment(" ORDER BY I.id"));
}
