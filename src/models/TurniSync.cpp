#include "models/TurniSync.h"

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/SyncPayload.h"
#include "models/Turni.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("Turni");

constexpr SyncPayload::Field shiftDates[] = {{"inizio", "Inizio"}, {"fine", "Fine"}};
} // namespace

UploadQuery TurniSync::uploadQuery() {
    return UploadQuery(table, {}, itemOrStandIn);
}

QList<qint64> TurniSync::sendableIds() {
    return uploadQuery().ids(*OVMDatabase::dbEx(), false);
}

QList<QVariantMap> TurniSync::sendableItems(bool includePending) {
    return uploadQuery().items(*OVMDatabase::dbEx(), includePending);
}

QVariantMap TurniSync::itemOrStandIn(DbExecutor&, const QVariantMap& row) {
    try {
        // Checked before Turni::fromJson, so that a shift with an unreadable value goes to the
        // handler below and is not converted.
        SyncPayload::requireReadable(row, {}, shiftDates);
        return Turni::fromJson(row).toMap(true);
    } catch (...) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const QString record = recordName(id, SyncPayload::readableApiDate(row, "inizio"));
        // standIn throws again whatever is not a JsonTypeError, so such a failure leaves this
        // handler and ends the whole list.
        return UploadRefusal::standIn(id, record, std::current_exception(), {shiftDates});
    }
}

std::optional<QString> TurniSync::refusal(const QVariantMap& item) {
    return UploadRefusal::of(QString(), item, {});
}

QString TurniSync::waitingRecord(const QVariantMap& item) {
    const qint64 id = item.value(QStringLiteral("id")).toLongLong();
    return UploadState::waitingRecord(table, id, recordName(id, item.value(QStringLiteral("inizio"))));
}

QString TurniSync::recordName(qint64 id, const QVariant& apiDate) {
    return UploadRefusal::recordName(QStringLiteral("Turno %1").arg(id), apiDate);
}
