#include "models/IncassiPagamentiSync.h"

#include "core/FieldKey.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "models/IncassiPagamenti.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("IncassiPagamenti");

constexpr SyncPayload::Field registerAmounts[] = {
    {"importoCassa1", "Importo cassa 1"}, {"importoCassa2", "Importo cassa 2"},
    {"importoCassa3", "Importo cassa 3"}, {"importoCassa4", "Importo cassa 4"},
    {"importoCassa5", "Importo cassa 5"}, {"importoCassa6", "Importo cassa 6"},
    {"importoCassaAbbuoni", "Abbuoni"}};
constexpr SyncPayload::Field settledAmounts[] = {{"saldato", "Importo saldato"}};
constexpr SyncPayload::Field registerDates[] = {{"dataReg", "Data"}, {"dataDoc", "Data documento"}};
// The values of its own that the payload reads as their kinds, where their columns may hold another.
constexpr SyncPayload::Field readValues[] = {{"turno", "Turno"}};

QVariant apiDate(const std::optional<OVDateTime>& value) {
    return OVDateUtils::encode(value, true, false, true);
}

void insertDocumento(QVariantMap& map, const Scadenze& item) {
    map.insert(key("dataDoc"), apiDate(item.dataDoc));
    map.insert(key("serieDoc"), item.serieDoc);
    map.insert(key("numeroDoc"), item.numeroDoc.value_or(0));
}
} // namespace

QCoro::Task<QList<QVariantMap>> IncassiPagamentiSync::sendableItems(bool includePending) {
    const QList<QVariantMap> rows = UploadState::sendableRows(table, includePending);
    QList<QVariantMap> items;
    for (const QVariantMap& row : rows) {
        auto building = itemOrStandIn(row);
        const QVariantMap item = co_await std::move(building);
        items << item;
    }
    co_return items;
}

QCoro::Task<std::optional<QString>> IncassiPagamentiSync::waitingReasonOf(qint64 id) {
    const QList<QVariantMap> rows =
        UploadState::sendableRows(table, false, SqlFragment(QStringLiteral("id = ?"), {id}));
    if (rows.isEmpty())
        co_return std::nullopt;
    auto building = itemOrStandIn(rows.first());
    const QVariantMap item = co_await std::move(building);
    if (std::optional<QString> kept = refusal(item))
        co_return kept;
    const QString reason = UploadState::waitingReason(
        UploadState::daInviare, rows.first().value(QStringLiteral("sendResult")).toString());
    co_return reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
}

QCoro::Task<QVariantMap> IncassiPagamentiSync::itemOrStandIn(QVariantMap row) {
    std::exception_ptr failure;
    try {
        auto building = item(row);
        QVariantMap built = co_await std::move(building);
        co_return built;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString record =
        recordName(row.value(flagCFKey).toString(), SyncPayload::readableApiDate(row, "dataReg"));
    co_return UploadRefusal::standIn(row.value(QStringLiteral("id")).toLongLong(), record, failure,
                                     {readValues, registerAmounts, registerDates});
}

QCoro::Task<QVariantMap> IncassiPagamentiSync::item(QVariantMap row) {
    SyncPayload::requireReadable(row, registerAmounts, registerDates);
    const IncassiPagamenti record = IncassiPagamenti::fromJson(row);
    auto fetching =
        record.isDDT ? IncassiPagamenti::fetchItemsDDT(record.id) : IncassiPagamenti::fetchItems(record.id);
    const QList<Scadenze> settled = co_await std::move(fetching);
    QVariantList detailMaps;
    for (const Scadenze& item : settled)
        detailMaps << (record.isDDT ? detailDDT(item) : detail(item));
    QVariantMap map = record.toMap(true);
    map.insert(key("detail"), detailMaps);
    co_return map;
}

QVariantMap IncassiPagamentiSync::detail(const Scadenze& item) {
    QVariantMap map = {{key("dataScad"), apiDate(item.dataScad)},
                       {key("tipoDoc"), item.tipoDoc},
                       {key("saldato"), item.importo}};
    if (item.dataDoc)
        insertDocumento(map, item);
    if (!item.localRif) {
        map.insert(key("scadenzaRif"), item.scadenzaRif);
        map.insert(key("numeroRif"), nullable(item.numeroRif));
    }
    return map;
}

QVariantMap IncassiPagamentiSync::detailDDT(const Scadenze& item) {
    QVariantMap map;
    if (item.localRif)
        insertDocumento(map, item);
    else
        map.insert(key("seriale"), item.scadenzaRif);
    return map;
}

QList<qint64> IncassiPagamentiSync::sendableIds() {
    return UploadState::sendableIds(table);
}

std::optional<QString> IncassiPagamentiSync::refusal(const QVariantMap& item) {
    return UploadRefusal::of(recordName(item), item, registerAmounts, QStringLiteral("detail"),
                             settledAmounts);
}

QString IncassiPagamentiSync::waitingRecord(const QVariantMap& item) {
    return UploadState::waitingRecord(table, item.value(QStringLiteral("id")).toLongLong(), recordName(item));
}

QString IncassiPagamentiSync::recordName(const QVariantMap& item) {
    return recordName(item.value(flagCFKey).toString(), item.value(QStringLiteral("dataReg")));
}

QString IncassiPagamentiSync::recordName(const QString& flagCF, const QVariant& apiDate) {
    return UploadRefusal::recordName(IncassiPagamenti::descrizioneOperazione(flagCF), apiDate);
}
