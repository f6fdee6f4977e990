#include "models/RilevazioniRowSync.h"

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/SyncPayload.h"

QVariantList RilevazioniRowSync::items(qint64 idInv) {
    QVariantList items;
    for (const QVariantMap& row : OVMDatabase::dbEx()->select(
             QStringLiteral("SELECT * FROM InvR WHERE idInv = ? ORDER BY rowid"), {idInv})) {
        // The table may have no "note"; the row never fills it, so it goes as null.
        QVariantMap map = {{QStringLiteral("articolo"), row.value(QStringLiteral("codiceArticolo"))},
                           {QStringLiteral("descrizione"), SyncPayload::text(row, "descrizione")}};
        SyncPayload::copy(map, row, {"barcode", "note"});
        SyncPayload::copyReals(map, row, {"quantita", "qtaUnitaria", "qtaConf"});
        items << map;
    }
    return items;
}
