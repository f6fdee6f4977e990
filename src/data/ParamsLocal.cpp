/*
 * Loads, creates and stores the row of ParamsLocal that belongs to a device id and keeps it as the
 * current instance. open() looks for the row and saves a fresh one when there is none; fromJson
 * and toMap convert between row and object. Later changes set a member first and then save the
 * whole record.
 */
#include "data/ParamsLocal.h"

#include "core/AppErrors.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"

#include <QDebug>

namespace {
const QString paramsLocalTable = QStringLiteral("ParamsLocal");

std::shared_ptr<ParamsLocal>& currentLocal() {
    static std::shared_ptr<ParamsLocal> instance;
    return instance;
}
} // namespace

std::shared_ptr<ParamsLocal> ParamsLocal::current() {
    return currentLocal();
}

void ParamsLocal::clearCurrent() {
    currentLocal().reset();
}

QCoro::Task<bool> ParamsLocal::open(QString deviceId) {
    // Cleared before anything can fail, so settings of a previously opened company never stay
    // current.
    clearCurrent();
    try {
        if (auto found = findParams(deviceId)) {
            currentLocal() = found;
            co_return true;
        }
        auto created = std::make_shared<ParamsLocal>();
        created->uniqueId = deviceId;
        // Already current while the save is pending; if the save throws, the clearCurrent() at the
        // end takes it back.
        currentLocal() = created;
        co_await created->save();
        co_return true;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Device-local settings not available:" << e.what();
    }
    clearCurrent();
    co_return false;
}

std::shared_ptr<ParamsLocal> ParamsLocal::findParams(const QString& deviceId, DbExecutor* executor) {
    if (!executor) {
        const auto db = OVMDatabase::db();
        // db() still returns the last connection after it was closed, so a non-null pointer alone
        // does not mean a usable database.
        if (!db || !db->isOpen())
            return nullptr;
        executor = db.get();
    }
    const auto row =
        executor->selectFirst(QStringLiteral("SELECT * FROM ParamsLocal WHERE uniqueId = ?"), {deviceId});
    return row ? std::make_shared<ParamsLocal>(fromJson(*row)) : nullptr;
}

ParamsLocal ParamsLocal::fromJson(const QVariantMap& map) {
    ParamsLocal record;
    record.updateFromJson(map);
    return record;
}

void ParamsLocal::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    uniqueId = json.toNStr(QStringLiteral("uniqueId"));
    syncVersionSaldiMag = json.toInt(QStringLiteral("syncVersionSaldiMag"));
    // forApi and forClone must be the same here as in the toMap call that wrote the map, since
    // both pass them on to the date conversion.
    updateDataSaldiMag =
        OVDateUtils::decode(map.value(QStringLiteral("updateDataSaldiMag")), forApi, forClone);
    magazzino = json.toNStr(QStringLiteral("magazzino"));
}

QVariantMap ParamsLocal::toMap(bool forApi, bool forClone) const {
    return {
        {QStringLiteral("uniqueId"), uniqueId},
        {QStringLiteral("syncVersionSaldiMag"), syncVersionSaldiMag},
        {QStringLiteral("updateDataSaldiMag"), OVDateUtils::encode(updateDataSaldiMag, forApi, forClone)},
        {QStringLiteral("magazzino"), magazzino},
    };
}

// Newness is decided by the table, as isNew() is always true: a row with this uniqueId leads to an
// update, none to an insert.
QCoro::Task<bool> ParamsLocal::checkIsNew(DbExecutor& db) {
    co_return !db.selectFirst(QStringLiteral("SELECT 1 FROM ParamsLocal WHERE uniqueId = ?"), {uniqueId});
}

QCoro::Task<std::optional<qint64>> ParamsLocal::dbInsert(DbExecutor& db) {
    co_return db.insertRow(paramsLocalTable, toMap());
}

QCoro::Task<std::optional<qint64>> ParamsLocal::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(paramsLocalTable, toMap(), QStringLiteral("uniqueId = ?"), {uniqueId});
}

QCoro::Task<std::optional<qint64>> ParamsLocal::changeCurrentMagazzino(QString code) {
    // Changed before saving, because toMap() takes the stored value from the member.
    magazzino = code;
    co_return co_await save();
}

QCoro::Task<std::optional<qint64>> ParamsLocal::touchUpdateDataSaldiMag() {
    updateDataSaldiMag = OVDateTime::now();
    try {
        // Awaited inside the try, so that a failing save is caught here and becomes a warning and
        // an empty result; the refresh itself does not fail over its time stamp.
        co_return co_await save();
    } catch (const std::exception& e) {
        qWarning().noquote() << "The time of the stock-balance refresh was not stored:" << e.what();
    }
    co_return std::nullopt;
}
