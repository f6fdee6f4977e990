/*
 * Builds the upload payload of stock counts from table InvT, with their rows nested inside.
 * UploadQuery picks the headers and calls itemOrStandIn for each one, so full lists and lists of
 * ids come from the same selection. Before sending, refusal inspects a finished payload, and
 * recordName gives the count the same wording in every message.
 */
#include "models/RilevazioniSync.h"

#include "core/FieldKey.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/RilevazioniRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("InvT");

constexpr SyncPayload::Field readValues[] = {{"data", "Data"}};
} // namespace

UploadQuery RilevazioniSync::uploadQuery() {
    return UploadQuery(table, {}, itemOrStandIn);
}

QCoro::Task<QList<QVariantMap>> RilevazioniSync::sendableItems(bool includePending) {
    co_return uploadQuery().items(*OVMDatabase::dbEx(), includePending);
}

QVariantMap RilevazioniSync::itemOrStandIn(DbExecutor& db, const QVariantMap& header) {
    const qint64 id = header.value(QStringLiteral("id")).toLongLong();
    try {
        // Whatever is thrown for one count, by its header or by its rows, is caught here, so the
        // other counts of the list are still built.
        return item(db, id, header);
    } catch (...) {
        // The payload was not completed, so the name comes from the raw header, with
        // readableApiDate because the date may be the very value that failed.
        const QString record =
            recordName(header.value(descrizioneKey).toString(), SyncPayload::readableApiDate(header, "data"));
        return UploadRefusal::standIn(id, record, std::current_exception(),
                                      {readValues, RilevazioniRowSync::amounts()});
    }
}

QVariantMap RilevazioniSync::item(DbExecutor& db, qint64 id, const QVariantMap& header) {
    QVariantMap map = {{QStringLiteral("id"), id},
                       {QStringLiteral("data"), SyncPayload::apiDate(header, "data")},
                       {QStringLiteral("descrizione"), SyncPayload::text(header, "descrizione")},
                       {QStringLiteral("righe"), RilevazioniRowSync::items(db, id)}};
    SyncPayload::copy(map, header, {"guid", "magazzino", "utente"});
    return map;
}

QList<qint64> RilevazioniSync::sendableIds() {
    return uploadQuery().ids(*OVMDatabase::dbEx(), false);
}

std::optional<QString> RilevazioniSync::refusal(const QVariantMap& item) {
    // The empty list says that the header has no amounts to check; only the quantities under
    // "righe" are examined.
    return UploadRefusal::of(recordName(item), item, {}, QStringLiteral("righe"),
                             RilevazioniRowSync::amounts());
}

QString RilevazioniSync::waitingRecord(const QVariantMap& item) {
    return UploadState::waitingRecord(table, item.value(QStringLiteral("id")).toLongLong(), recordName(item));
}

QString RilevazioniSync::recordName(const QVariantMap& item) {
    // A payload already holds its date in API form, so it is passed on without conversion.
    return recordName(item.value(descrizioneKey).toString(), item.value(QStringLiteral("data")));
}

QString RilevazioniSync::recordName(const QString& descrizione, const QVariant& apiDate) {
    return UploadRefusal::recordName(QStringLiteral("Rilevazione ") + descrizione, apiDate);
}
