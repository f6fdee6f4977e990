#include "models/RilevazioniSync.h"

#include "core/FieldKey.h"
#include "models/RilevazioniRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("InvT");
} // namespace

QCoro::Task<QList<QVariantMap>> RilevazioniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& header : UploadState::sendableRows(table, includePending)) {
        const qint64 id = header.value(QStringLiteral("id")).toLongLong();
        QVariantMap map = {{QStringLiteral("id"), id},
                           {QStringLiteral("data"), SyncPayload::apiDate(header, "data")},
                           {QStringLiteral("descrizione"), SyncPayload::text(header, "descrizione")},
                           {QStringLiteral("righe"), RilevazioniRowSync::items(id)}};
        SyncPayload::copy(map, header, {"guid", "magazzino", "utente"});
        items << map;
    }
    co_return items;
}

QList<qint64> RilevazioniSync::sendableIds() {
    return UploadState::sendableIds(table);
}

std::optional<QString> RilevazioniSync::refusal(const QVariantMap& item) {
    const QString record =
        UploadRefusal::recordName(QStringLiteral("Rilevazione ") + item.value(descrizioneKey).toString(),
                                  item.value(QStringLiteral("data")));
    return UploadRefusal::of(record, item, {}, QStringLiteral("righe"), RilevazioniRowSync::amounts());
}
