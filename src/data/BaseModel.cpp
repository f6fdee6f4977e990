/*
 * Runs the save and delete pipelines of a record and builds the small SQL pieces that lookup lists
 * share. save() and remove() choose the executor, then hand over to runSave() and runDelete(),
 * which call the virtual steps in a fixed order on that one executor, so the steps share a single
 * transaction. The default steps let the pipeline pass, while the default writes throw.
 * readCount() stands apart from this and queries the open company database directly.
 */
#include "data/BaseModel.h"

#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <cmath>
#include <stdexcept>
#include <typeinfo>

QCoro::Task<std::optional<qint64>> BaseModel::save(DbExecutor* executor) {
    if (executor)
        co_return co_await runSave(*executor);
    const auto db = OVMDatabase::dbEx();
    auto transaction = co_await db->transaction();
    const auto result = co_await runSave(*transaction);
    // Also reached when the pipeline ended with -1, so rows that validate() or beforeSave() wrote
    // before the refusal are kept; an exception skips it.
    transaction->commit();
    co_return result;
}

QCoro::Task<qint64> BaseModel::remove(DbExecutor* executor) {
    if (executor)
        co_return co_await runDelete(*executor);
    const auto db = OVMDatabase::dbEx();
    auto transaction = co_await db->transaction();
    const qint64 result = co_await runDelete(*transaction);
    transaction->commit();
    co_return result;
}

QCoro::Task<std::optional<qint64>> BaseModel::runSave(DbExecutor& db) {
    co_await validate(db);
    // The && skips checkIsNew() for a record that is already stored. When isNew() is true but
    // checkIsNew() gives false, the record goes to dbUpdate().
    const bool asNew = isNew() && co_await checkIsNew(db);
    if (!co_await beforeSave(asNew, db))
        co_return -1;
    const auto result = asNew ? co_await dbInsert(db) : co_await dbUpdate(db);
    co_await afterSave(db);
    co_return result;
}

QCoro::Task<qint64> BaseModel::runDelete(DbExecutor& db) {
    if (!co_await beforeDelete(db))
        co_return -1;
    const qint64 result = co_await dbDelete(db);
    co_await afterDelete(db);
    co_return result;
}

QCoro::Task<> BaseModel::validate(DbExecutor&) {
    co_return;
}

QCoro::Task<bool> BaseModel::checkIsNew(DbExecutor&) {
    co_return true;
}

QCoro::Task<bool> BaseModel::beforeSave(bool, DbExecutor&) {
    co_return true;
}

QCoro::Task<std::optional<qint64>> BaseModel::dbInsert(DbExecutor&) {
    // With no co_await or co_return in the body this is an ordinary function, so the exception
    // leaves at the call itself, before there is a task to await.
    notStored("dbInsert");
}

QCoro::Task<std::optional<qint64>> BaseModel::dbUpdate(DbExecutor&) {
    notStored("dbUpdate");
}

QCoro::Task<> BaseModel::afterSave(DbExecutor&) {
    co_return;
}

QCoro::Task<bool> BaseModel::beforeDelete(DbExecutor&) {
    co_return true;
}

QCoro::Task<qint64> BaseModel::dbDelete(DbExecutor&) {
    notStored("dbDelete");
}

QCoro::Task<> BaseModel::afterDelete(DbExecutor&) {
    co_return;
}

void BaseModel::notStored(const char* step) const {
    throw std::logic_error(std::string(typeid(*this).name()) + " has no " + step);
}

QString BaseModel::buildLimitOffset(int limit, int offset) {
    // Without a limit the offset is dropped too. Limit 20 with offset 40 gives " LIMIT 40, 20".
    if (limit == -1)
        return {};
    if (offset == -1)
        return QStringLiteral(" LIMIT %1").arg(limit);
    return QStringLiteral(" LIMIT %1, %2").arg(offset).arg(limit);
}

std::optional<qint64> BaseModel::readCount(const QString& sql, const QVariantList& values) {
    const std::optional<QVariant> value = OVMDatabase::dbEx()->selectValue(sql, values);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::LongLong)
        return value->toLongLong();
    // A real number is cut towards zero, so 3.9 counts as 3; text and NULL fall through to none.
    if (value->typeId() == QMetaType::Double && std::isfinite(value->toDouble()))
        return qint64(value->toDouble());
    return std::nullopt;
}

SqlFragment BaseModel::buildSimpleWhere(const QString& searchText, int codeLength, bool skipWhere) {
    const SqlFragment prefix(skipWhere ? QStringLiteral("") : QStringLiteral(" WHERE "));
    // Tested before the blank text, so an empty search also finds nothing until the parameters are
    // loaded.
    if (!Params::isValid())
        return prefix + SqlFragment("1=0");
    if (StringUtils::isEmpty(searchText))
        return {};
    const QString text = StringUtils::trim(searchText);
    // With a codeLength of 6, "42" is compared as "000042", while the description is searched for
    // the unpadded "42".
    const QString codice =
        text.size() >= codeLength ? text : text.rightJustified(codeLength, QLatin1Char('0'));
    return prefix + SqlFragment(QStringLiteral("A.codice = ?"), {codice}) +
           SqlFragment(QStringLiteral(" OR A.descrizione LIKE ?"),
                       {QStringLiteral("%") + text + QStringLiteral("%")});
}
