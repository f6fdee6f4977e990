/*
 * Reads the instalment rules of a payment term and converts them to and from maps. findRate brings
 * the code to its padded form, selects the rows and builds each record through updateFromJson,
 * where the default type is set.
 */
#include "models/PagamentiRate.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"

namespace {
const QString giorniKey = QStringLiteral("giorni");
const QString fixDayKey = QStringLiteral("fixDay");
} // namespace

PagamentiRate PagamentiRate::fromJson(const QVariantMap& row) {
    PagamentiRate record;
    record.updateFromJson(row);
    return record;
}

QVariantMap PagamentiRate::toMap(bool, bool) const {
    return {{codiceKey, codice}, {tipoKey, tipo}, {giorniKey, giorni}, {fixDayKey, nullable(fixDay)}};
}

void PagamentiRate::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    codice = json.toStr(codiceKey);
    tipo = StringUtils::ifEmpty(json.toStr(tipoKey), QStringLiteral("DF"));
    giorni = json.toInt(giorniKey);
    fixDay = json.toNInt(fixDayKey);
}

QCoro::Task<QList<PagamentiRate>> PagamentiRate::findRate(QString codice, DbExecutor& db) {
    // Code "7" is searched as "007" and a blank one as "000"; a code longer than three characters
    // is left whole, since the padding does not truncate.
    const QString key = StringUtils::trim(codice).rightJustified(3, QLatin1Char('0'));
    QList<PagamentiRate> rate;
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT * FROM PagamentiRate WHERE codice = ? ORDER BY indice"), {key}))
        rate << fromJson(row);
    co_return rate;
}
