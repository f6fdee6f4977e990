#include "models/RilevazioniSync.h"

#include "models/RilevazioniRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadState.h"

QCoro::Task<QList<QVariantMap>> RilevazioniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& header : UploadState::sendableRows(QStringLiteral("InvT"), includePending)) {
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
