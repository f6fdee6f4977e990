/*
 * Turns the stored rows of one stock count into upload maps, renaming codiceArticolo to
 * "articolo". One table of quantity fields drives both the copying and what callers get from
 * amounts().
 */
#include "models/RilevazioniRowSync.h"

#include "data/DbExecutor.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"

namespace {
// Each entry pairs the column with its label for the user. A quantity added here is both copied
// into the payload and reported by amounts().
constexpr SyncPayload::Field rowAmounts[] = {
    {"quantita", "Quantità"}, {"qtaUnitaria", "Quantità unitaria"}, {"qtaConf", "Confezioni"}};
} // namespace

QVariantList RilevazioniRowSync::items(DbExecutor& db, qint64 idInv) {
    return UploadRefusal::rowItems(
        db.select(QStringLiteral("SELECT * FROM InvR WHERE idInv = ? ORDER BY rowid"), {idInv}), item);
}

QVariantMap RilevazioniRowSync::item(const QVariantMap& row) {
    // The table may have no "note"; the row never fills it, so it goes as null.
    QVariantMap map = {{QStringLiteral("articolo"), row.value(QStringLiteral("codiceArticolo"))},
                       {QStringLiteral("descrizione"), SyncPayload::text(row, "descrizione")}};
    SyncPayload::copy(map, row, {"barcode", "note"});
    SyncPayload::copyReals(map, row, rowAmounts);
    return map;
}

std::span<const SyncPayload::Field> RilevazioniRowSync::amounts() {
    return rowAmounts;
}
