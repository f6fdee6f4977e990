#include "models/IncassiPagamentiSync.h"

#include "core/FieldKey.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "models/IncassiPagamenti.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("IncassiPagamenti");

constexpr SyncPayload::Amount registerAmounts[] = {
    {"importoCassa1", "Importo cassa 1"}, {"importoCassa2", "Importo cassa 2"},
    {"importoCassa3", "Importo cassa 3"}, {"importoCassa4", "Importo cassa 4"},
    {"importoCassa5", "Importo cassa 5"}, {"importoCassa6", "Importo cassa 6"},
    {"importoCassaAbbuoni", "Abbuoni"}};
constexpr SyncPayload::Amount settledAmounts[] = {{"saldato", "Importo saldato"}};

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
        const IncassiPagamenti record = IncassiPagamenti::fromJson(row);
        auto fetching = record.isDDT ? IncassiPagamenti::fetchItemsDDT(record.id)
                                     : IncassiPagamenti::fetchItems(record.id);
        const QList<Scadenze> settled = co_await std::move(fetching);
        QVariantList detailMaps;
        for (const Scadenze& item : settled)
            detailMaps << (record.isDDT ? detailDDT(item) : detail(item));
        QVariantMap map = record.toMap(true);
        map.insert(key("detail"), detailMaps);
        items << map;
    }
    co_return items;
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
    IncassiPagamenti operation;
    operation.flagCF = item.value(flagCFKey).toString();
    const QString record =
        UploadRefusal::recordName(operation.descrizioneOperazione(), item.value(QStringLiteral("dataReg")));
    return UploadRefusal::of(record, item, registerAmounts, QStringLiteral("detail"), settledAmounts);
}
