/*
 * Stores numbered counters, one row per key, and hands out the next number of a key. Allocation
 * reads the stored value, picks the result from it and the caller's number, and writes it back
 * only on request; a forced update skips that comparison. Both writes share one find-or-create
 * step. These run on the executor the caller passes, so they can join its transaction, while the
 * list query reads through the open company database.
 */
#include "data/Progressivi.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/SelectRecord.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"

#include <algorithm>

namespace {
const QString progressiviTable = QStringLiteral("Progressivi");
const QString progKey = QStringLiteral("prog");
} // namespace

Progressivi Progressivi::createNew(const QString& chiave) {
    Progressivi record;
    record.chiave = chiave;
    record.m_isNew = true;
    return record;
}

Progressivi Progressivi::fromJson(const QVariantMap& row) {
    Progressivi record;
    record.updateFromJson(row);
    return record;
}

QVariantMap Progressivi::toMap(bool, bool) const {
    return {{chiaveKey, chiave}, {progKey, prog}};
}

// Leaves the new-record flag alone, so a record built from a stored row still counts as existing.
void Progressivi::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    chiave = json.toStr(chiaveKey);
    prog = json.toInt(progKey);
}

QCoro::Task<std::optional<qint64>> Progressivi::dbInsert(DbExecutor& db) {
    const qint64 id = db.insertRow(progressiviTable, toMap());
    // Cleared only once the insert has returned: if it throws, the record still counts as new.
    m_isNew = false;
    co_return id;
}

QCoro::Task<std::optional<qint64>> Progressivi::dbUpdate(DbExecutor& db) {
    // The row is found by the key the record holds now, so a key changed after loading addresses
    // another row or none.
    co_return db.execute(QStringLiteral("UPDATE Progressivi SET prog = ? WHERE chiave = ?"), {prog, chiave});
}

QCoro::Task<std::optional<Progressivi>> Progressivi::findByChiave(DbExecutor& db, QString chiave) {
    const auto row = db.selectFirst(QStringLiteral("SELECT * FROM Progressivi WHERE chiave = ?"), {chiave});
    if (!row)
        co_return std::nullopt;
    co_return fromJson(*row);
}

qint64 Progressivi::readValue(DbExecutor& db, const QString& chiave) {
    if (StringUtils::isEmpty(chiave))
        return 0;
    const auto row = db.selectFirst(QStringLiteral("SELECT * FROM Progressivi WHERE chiave = ?"), {chiave});
    // A key without a row reads as 0, which makes its first proposed number 1.
    return row ? fromJson(*row).prog : 0;
}

QCoro::Task<qint64> Progressivi::writeValue(DbExecutor& db, QString chiave, qint64 value) {
    if (StringUtils::isEmpty(chiave))
        co_return 0;
    // A key not stored yet gives a record flagged as new, which tells an insert from an update.
    Progressivi record = (co_await findByChiave(db, chiave)).value_or(createNew(chiave));
    record.prog = value;
    co_await record.save(&db);
    co_return value;
}

// With 7 stored, `current` 0 gives 8. `current` 5 gives 5 without `update` but 8 with it, as 5 is
// already used up; `current` 10 gives 10, or 11 with `force`.
QCoro::Task<qint64> Progressivi::calc(QString chiave, DbExecutor& db, qint64 current, bool force,
                                      bool update) {
    if (StringUtils::isEmpty(chiave))
        co_return 0;
    const qint64 stored = readValue(db, chiave);
    // Forced past `current`: numbers up to it are taken already (a counter behind the stored documents).
    const qint64 result = force                                          ? std::max(stored, current) + 1
                          : (update && stored >= current) || current < 1 ? stored + 1
                                                                         : current;
    // Storing `current` 10 over 7 skips 8 and 9 for good. The read and this write are separate
    // statements, so callers needing unique numbers keep both in one write transaction.
    if (update && result > stored)
        co_await writeValue(db, chiave, result);
    co_return result;
}

QCoro::Task<qint64> Progressivi::forceUpdate(DbExecutor& db, QString chiave, qint64 value) {
    // A blank key stores nothing and gives 0, whatever the value.
    co_return co_await writeValue(db, std::move(chiave), value);
}

QCoro::Task<QList<Progressivi>> Progressivi::findModels(QString searchText, int limit, int offset) {
    // `substr` compares the prefix with exact case, whereas the LIKE below ignores the case of
    // ASCII letters.
    QString sql = QStringLiteral("SELECT A.* FROM Progressivi A WHERE substr(A.chiave, 1, 9) = 'Documenti'");
    QVariantList values;
    if (StringUtils::isNotEmpty(searchText)) {
        sql += QStringLiteral(" AND A.chiave LIKE ?");
        values << QStringLiteral("%") + searchText + QStringLiteral("%");
    }
    sql += QStringLiteral(" ORDER BY A.chiave") + buildLimitOffset(limit, offset);
    QList<Progressivi> result;
    for (const QVariantMap& row : OVMDatabase::dbEx()->select(sql, values))
        result << fromJson(row);
    co_return result;
}

QCoro::Task<QList<Progressivi>> Progressivi::providerQuery(QString searchText, QVariantMap, int limit,
                                                           int offset) {
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<Progressivi>> Progressivi::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Progressivi>>(&Progressivi::providerQuery,
                                                        std::move(additiveFilters));
}

QCoro::Task<std::optional<Progressivi>> Progressivi::showSelect(ViewContext& context) {
    return selectRecord<Progressivi>(context, SelectionType::SELECT_TYPE_PROGRESSIVI, {}, false);
}
