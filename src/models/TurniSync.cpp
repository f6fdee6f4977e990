#include "models/TurniSync.h"

#include "models/SyncPayload.h"
#include "models/Turni.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("Turni");

constexpr SyncPayload::Field shiftDates[] = {{"inizio", "Inizio"}, {"fine", "Fine"}};
} // namespace

QList<qint64> TurniSync::sendableIds() {
    return UploadState::sendableIds(table);
}

QList<QVariantMap> TurniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& row : UploadState::sendableRows(table, includePending)) {
        try {
            SyncPayload::requireReadable(row, {}, shiftDates);
            items << Turni::fromJson(row).toMap(true);
        } catch (...) {
            const qint64 id = row.value(QStringLiteral("id")).toLongLong();
            const QString record = recordName(id, SyncPayload::readableApiDate(row, "inizio"));
            items << UploadRefusal::standIn(id, record, std::current_exception(), {shiftDates});
        }
    }
    return items;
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
