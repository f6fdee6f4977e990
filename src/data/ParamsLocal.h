#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// What this device keeps for itself in a company database: the warehouse chosen as current and the
// version and time of the last stock-balance refresh. One row per device id, never replaced by a
// data download; the current instance lives while the company's parameters are open.
class ParamsLocal : public BaseModel {
public:
    QString uniqueId;
    qint64 syncVersionSaldiMag = 0;
    std::optional<OVDateTime> updateDataSaldiMag; // local time, whole seconds once stored
    QString magazzino;                            // null until a warehouse is chosen

    static std::shared_ptr<ParamsLocal> current();
    static void clearCurrent();

    // Loads this device's row, or inserts a new one; false (and no current instance) on any failure.
    static QCoro::Task<bool> open(QString deviceId);
    // The row of the device id on the executor (the open company database without one); none when
    // there is no such row or no database is open.
    static std::shared_ptr<ParamsLocal> findParams(const QString& deviceId, DbExecutor* executor = nullptr);

    // A database row; throws JsonTypeError when a column holds the wrong kind.
    static ParamsLocal fromJson(const QVariantMap& map);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // Saving inserts the row when none with this uniqueId exists, else updates it.
    bool isNew() const override { return true; }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    // Stores the warehouse chosen as current; failures reach the caller, which keeps the instance alive.
    QCoro::Task<std::optional<qint64>> changeCurrentMagazzino(QString code);
    // Stores now as the time of the last stock-balance refresh; none when that fails.
    QCoro::Task<std::optional<qint64>> touchUpdateDataSaldiMag();
};
