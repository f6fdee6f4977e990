#include "models/IncassiPagamentiSync.h"

#include "core/FieldKey.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/IncassiPagamenti.h"
#include "models/Scadenze.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("IncassiPagamenti");

// Each entry pairs a field with the label for it. The same list checks the stored row in item and
// the finished payload in refusal, so the names have to match both the columns and the keys of
// IncassiPagamenti::toMap.
constexpr SyncPayload::Field registerAmounts[] = {
    {"importoCassa1", "Importo cassa 1"}, {"importoCassa2", "Importo cassa 2"},
    {"importoCassa3", "Importo cassa 3"}, {"importoCassa4", "Importo cassa 4"},
    {"importoCassa5", "Importo cassa 5"}, {"importoCassa6", "Importo cassa 6"},
    {"importoCassaAbbuoni", "Abbuoni"}};
// This is the name in the payload, where detail puts the item's importo under "saldato"; refusal
// looks there, while settledValues serves the stored row.
constexpr SyncPayload::Field settledAmounts[] = {{"saldato", "Importo saldato"}};
// The settled amount as its item stores it.
constexpr SyncPayload::Field settledValues[] = {{"importo", "Importo saldato"}};
constexpr SyncPayload::Field registerDates[] = {{"dataReg", "Data"}, {"dataDoc", "Data documento"}};
constexpr SyncPayload::Field registerFlags[] = {
    {"flagExtra", "Extracontabile"}, {"flagAnticipo", "Anticipo"}, {"isDDT", "DDT"}};
// The dates a settled item copies from the open item it settles, sent as its own.
constexpr SyncPayload::Field settledDates[] = {{"dataScad", "Scadenza"}, {"dataDoc", "Data documento"}};
// Takes the last entry of settledDates, so dataDoc has to stay at the end of that list.
constexpr auto settledDocumentDate = std::span(settledDates).last(1);
// The values of its own that the payload reads as their kinds, where their columns may hold another.
constexpr SyncPayload::Field readValues[] = {{"turno", "Turno"}};

QVariant apiDate(const std::optional<OVDateTime>& value) {
    return OVDateUtils::encode(value, true, false, true);
}

// A document without a number goes out with 0, not null.
void insertDocumento(QVariantMap& map, const Scadenze& item) {
    map.insert(key("dataDoc"), apiDate(item.dataDoc));
    map.insert(key("serieDoc"), item.serieDoc);
    map.insert(key("numeroDoc"), item.numeroDoc.value_or(0));
}
} // namespace

UploadQuery IncassiPagamentiSync::uploadQuery() {
    return UploadQuery(table, {}, itemOrStandIn);
}

QCoro::Task<QList<QVariantMap>> IncassiPagamentiSync::sendableItems(bool includePending) {
    co_return uploadQuery().items(*OVMDatabase::dbEx(), includePending);
}

QCoro::Task<std::optional<QString>> IncassiPagamentiSync::waitingReasonOf(qint64 id) {
    const auto db = OVMDatabase::dbEx();
    // Asks for this id among the rows still to send, leaving out those being sent; no row means
    // the record is not waiting.
    const QList<QVariantMap> rows =
        UploadState::sendableRows(*db, table, false, SqlFragment(QStringLiteral("id = ?"), {id}));
    if (rows.isEmpty())
        co_return std::nullopt;
    // The payload is built as for the list, so a value that does not read shows up here too. This
    // reason comes first because a new attempt would meet it again, whatever the last upload
    // answered.
    if (std::optional<QString> kept = refusal(itemOrStandIn(*db, rows.first())))
        co_return kept;
    const QString reason = UploadState::waitingReason(
        UploadState::daInviare, rows.first().value(QStringLiteral("sendResult")).toString());
    co_return reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
}

QVariantMap IncassiPagamentiSync::itemOrStandIn(DbExecutor& db, const QVariantMap& row) {
    try {
        return item(db, row);
    } catch (...) {
        // The name is made from the raw row, since no record could be read from it and its date
        // may be the very value that failed.
        const QString record =
            recordName(row.value(flagCFKey).toString(), SyncPayload::readableApiDate(row, "dataReg"));
        return UploadRefusal::standIn(
            row.value(QStringLiteral("id")).toLongLong(), record, std::current_exception(),
            {readValues, registerAmounts, registerDates, registerFlags, settledValues, settledDates});
    }
}

QVariantMap IncassiPagamentiSync::item(DbExecutor& db, const QVariantMap& row) {
    // The record's own reading makes up 0, now or false for a value that does not read as its kind.
    SyncPayload::requireReadable(row, registerAmounts, registerDates, registerFlags);
    const IncassiPagamenti record = IncassiPagamenti::fromJson(row);
    QVariantMap map = record.toMap(true);
    // isDDT picks both the kind of rows read and the function that shapes them; the two choices
    // have to stay in step, as the two shapes have different fields.
    map.insert(key("detail"),
               UploadRefusal::rowItems(IncassiPagamenti::settledRows(record.id, record.isDDT, &db),
                                       record.isDDT ? detailDDT : detail));
    return map;
}

QVariantMap IncassiPagamentiSync::detail(const QVariantMap& row) {
    // The item's reading makes 0 of a settled amount that is no number, and carries a date's field out of
    // range into the next.
    SyncPayload::requireReadable(row, settledValues, settledDates);
    const Scadenze item = Scadenze::fromJson(row);
    QVariantMap map = {{key("dataScad"), apiDate(item.dataScad)},
                       {key("tipoDoc"), item.tipoDoc},
                       {key("saldato"), item.importo}};
    // Without a document date the series and number are left out as well.
    if (item.dataDoc)
        insertDocumento(map, item);
    // Only an item that refers to one of the server's carries the reference; for a local one the
    // document fields are what identify it.
    if (!item.localRif) {
        map.insert(key("scadenzaRif"), item.scadenzaRif);
        map.insert(key("numeroRif"), nullable(item.numeroRif));
    }
    return map;
}

QVariantMap IncassiPagamentiSync::detailDDT(const QVariantMap& row) {
    const Scadenze item = Scadenze::fromJson(row);
    QVariantMap map;
    // No amount or due date is sent in this mode, so only the document date is checked, and only
    // where it is used. For example, an item with localRif false gives a map with "seriale" alone.
    if (item.localRif) {
        SyncPayload::requireReadable(row, {}, settledDocumentDate);
        insertDocumento(map, item);
    } else
        map.insert(key("seriale"), item.scadenzaRif);
    return map;
}

QList<qint64> IncassiPagamentiSync::sendableIds() {
    // Runs the same query as sendableItems without pending records, so the ids match its list, but
    // asks for no payloads.
    return uploadQuery().ids(*OVMDatabase::dbEx(), false);
}

std::optional<QString> IncassiPagamentiSync::refusal(const QVariantMap& item) {
    return UploadRefusal::of(recordName(item), item, registerAmounts, QStringLiteral("detail"),
                             settledAmounts);
}

QString IncassiPagamentiSync::waitingRecord(const QVariantMap& item) {
    return UploadState::waitingRecord(table, item.value(QStringLiteral("id")).toLongLong(), recordName(item));
}

QString IncassiPagamentiSync::recordName(const QVariantMap& item) {
    // Expects a finished payload, whose dataReg is already in the form sent to the server;
    // itemOrStandIn has only a raw row and converts the date itself.
    return recordName(item.value(flagCFKey).toString(), item.value(QStringLiteral("dataReg")));
}

QString IncassiPagamentiSync::recordName(const QString& flagCF, const QVariant& apiDate) {
    return UploadRefusal::recordName(IncassiPagamenti::descrizioneOperazione(flagCF), apiDate);
}
