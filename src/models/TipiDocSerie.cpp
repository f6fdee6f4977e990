/*
 * Finds the series that applies to a document type by letting the query rank specific rows before
 * general ones and keep the first, then reads that row into one field of fixed width.
 */
#include "models/TipiDocSerie.h"

#include "core/JsonExtension.h"
#include "core/StringUtils.h"
#include "models/ModelRows.h"

namespace {
const QString serieKey = QStringLiteral("serie");
}

TipiDocSerie TipiDocSerie::fromJson(const QVariantMap& row) {
    TipiDocSerie record;
    record.updateFromJson(row);
    return record;
}

QVariantMap TipiDocSerie::toMap(bool, bool) const {
    return {{serieKey, serie}};
}

void TipiDocSerie::updateFromJson(const QVariantMap& map, bool, bool) {
    serie = StringUtils::padRight(JsonExtension(map).toStr(serieKey), serieLength);
}

QCoro::Task<std::optional<TipiDocSerie>> TipiDocSerie::findByTipoDoc(QString tipoDoc, QString sede,
                                                                     qint64 postazione, DbExecutor* db) {
    // Held for the whole call, because the executor below may refer to it.
    const auto open = OVMDatabase::db();
    if (!db && !(open && open->isOpen()))
        co_return std::nullopt;
    DbExecutor& executor = db ? *db : *open;
    // The branch outweighs the workstation: for branch "01" and workstation 3, a row ("01", 0)
    // wins over a row ("", 3).
    const auto row = executor.selectFirst(
        QStringLiteral(
            "SELECT * FROM TipiDocSerie WHERE tipoDoc = ? AND (sede = ? OR sede IS NULL OR sede = '') "
            "AND (postazione = ? OR postazione IS NULL OR postazione = 0) "
            "ORDER BY COALESCE(sede, '') DESC, COALESCE(postazione, 0) DESC LIMIT 1"),
        {tipoDoc, sede, postazione});
    co_return ModelRows::first<TipiDocSerie>(row);
}
