/*
 * Lists the enabled document types in order of use, counts the choices made, and maps a type to
 * and from its row. The counts live in TipiDocUsed, apart from the types, and what incrementUsed
 * commits there decides the order of the next findModels. toMap and updateFromJson extend the base
 * class's mapping with the same keys, so a field added to one belongs in the other too.
 */
#include "models/TipiDoc.h"

#include "core/BoolUtils.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

namespace {
const QString keyProgKey = QStringLiteral("keyProg");
const QString flagLordoKey = QStringLiteral("flagLordo");
const QString codiceIVAKey = QStringLiteral("codiceIVA");
const QString causaleMagKey = QStringLiteral("causaleMag");
const QString flagExtraKey = QStringLiteral("flagExtra");
const QString flagTrasportoKey = QStringLiteral("flagTrasporto");
const QString flagPrimanotaKey = QStringLiteral("flagPrimanota");

// Builds the WHERE part for the query of findModels and relies on its aliases: A for the type, C
// for the warehouse reason.
SqlFragment typeConditions(const QVariantMap& filters) {
    // A condition that is never true keeps the query valid while it gives no rows.
    if (!Params::isValid())
        return SqlFragment("1=0");
    SqlFragment where("A.enabled = -1");
    const QString flagCF = filters.value(flagCFKey).toString();
    // This also drops the types without a matching warehouse reason: the outer join leaves their
    // C.flagCF null, and null equals nothing.
    if (StringUtils::isNotEmpty(flagCF))
        where += SqlFragment(" AND C.flagCF = ?", {flagCF});
    // Presence is tested, not the value, so that a filter of 0 can ask for the types without the
    // flag.
    if (filters.contains(flagExtraKey))
        where += SqlFragment(" AND A.flagExtra = ?", {filters.value(flagExtraKey)});
    return where;
}
} // namespace

QCoro::Task<QList<TipiDoc>> TipiDoc::findModels(QVariantMap filters) {
    // The outer join keeps the types never chosen. Their count is null, which SQLite sorts below
    // every number, so the descending order puts them last.
    const SqlFragment sql =
        SqlFragment("SELECT A.* FROM TipiDoc A LEFT OUTER JOIN CausaliMag C ON A.causaleMag = C.codice "
                    "LEFT OUTER JOIN TipiDocUsed U ON A.codice = U.tipoDoc WHERE ") +
        typeConditions(filters) + SqlFragment(" ORDER BY U.used DESC, A.descrizione");
    co_return ModelRows::select<TipiDoc>(sql);
}

QCoro::Task<bool> TipiDoc::incrementUsed(QString codice) {
    if (StringUtils::isEmpty(codice))
        co_return false;
    const auto db = OVMDatabase::dbEx();
    auto transaction = co_await db->transaction();
    // One statement covers both cases: the first choice stores 1, the third finds 2 and stores 3.
    // The conflict clause needs a unique key on tipoDoc.
    transaction->execute(QStringLiteral("INSERT INTO TipiDocUsed (tipoDoc, used) VALUES (?, 1) "
                                        "ON CONFLICT (tipoDoc) DO UPDATE SET used = used + 1"),
                         {codice});
    transaction->commit();
    co_return true;
}

QVariantMap TipiDoc::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    map.insert(keyProgKey, keyProg);
    map.insert(flagLordoKey, BoolUtils::encode(flagLordo, false, forApi, forClone));
    map.insert(codiceIVAKey, codiceIVA);
    map.insert(causaleMagKey, causaleMag);
    map.insert(flagExtraKey, BoolUtils::encode(flagExtra, false, forApi, forClone));
    map.insert(flagTrasportoKey, BoolUtils::encode(flagTrasporto, false, forApi, forClone));
    map.insert(flagPrimanotaKey, BoolUtils::encode(flagPrimanota, false, forApi, forClone));
    return map;
}

void TipiDoc::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    BaseModelSimple::updateFromJson(map, forApi, forClone);
    const JsonExtension json(map);
    // A class "A" becomes "A ", and an empty one the two blanks of an unnumbered type.
    keyProg = StringUtils::padRight(json.toStr(keyProgKey), 2);
    flagLordo = BoolUtils::decode(map.value(flagLordoKey), 0, forApi, forClone);
    codiceIVA = json.toNStr(codiceIVAKey);
    causaleMag = json.toNStr(causaleMagKey);
    flagExtra = BoolUtils::decode(map.value(flagExtraKey), 0, forApi, forClone);
    flagTrasporto = BoolUtils::decode(map.value(flagTrasportoKey), 0, forApi, forClone);
    flagPrimanota = BoolUtils::decode(map.value(flagPrimanotaKey), 0, forApi, forClone);
}
