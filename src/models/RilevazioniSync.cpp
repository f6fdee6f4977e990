#include "models/RilevazioniSync.h"

#include "core/FieldKey.h"
#include "models/RilevazioniRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("InvT");

constexpr SyncPayload::Field readValues[] = {{"data", "Data"}};
} // namespace

QCoro::Task<QList<QVariantMap>> RilevazioniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& header : UploadState::sendableRows(table, includePending)) {
        const qint64 id = header.value(QStringLiteral("id")).toLongLong();
        try {
            items << item(id, header);
        } catch (...) {
            const QString record = recordName(header.value(descrizioneKey).toString(),
                                              SyncPayload::readableApiDate(header, "data"));
            items << UploadRefusal::standIn(id, record, std::current_exception(),
                                            {readValues, RilevazioniRowSync::amounts()});
        }
    }
    co_return items;
}

QVariantMap RilevazioniSync::item(qint64 id, const QVariantMap& header) {
    QVariantMap map = {{QStringLiteral("id"), id},
                       {QStringLiteral("data"), SyncPayload::apiDate(header, "data")},
                       {QStringLiteral("descrizione"), SyncPayload::text(header, "descrizione")},
                       {QStringLiteral("righe"), RilevazioniRowSync::items(id)}};
    SyncPayload::copy(map, header, {"guid", "magazzino", "utente"});
    return map;
}

QList<qint64> RilevazioniSync::sendableIds() {
    return UploadState::sendableIds(table);
}

std::optional<QString> RilevazioniSync::refusal(const QVariantMap& item) {
    return UploadRefusal::of(recordName(item), item, {}, QStringLiteral("righe"),
                             RilevazioniRowSync::amounts());
}

QString RilevazioniSync::waitingRecord(const QVariantMap& item) {
    return UploadState::waitingRecord(table, item.value(QStringLiteral("id")).toLongLong(), recordName(item));
}

QString RilevazioniSync::recordName(const QVariantMap& item) {
    return recordName(item.value(descrizioneKey).toString(), item.value(QStringLiteral("data")));
}

QString RilevazioniSync::recordName(const QString& descrizione, const QVariant& apiDate) {
    return UploadRefusal::recordName(QStringLiteral("Rilevazione ") + descrizione, apiDate);
}
