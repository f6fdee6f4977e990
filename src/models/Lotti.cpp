/*
 * Reads lots from the Lotti table into records, for direct lookup, automatic choice and a paged
 * selection list. The list and the selection sheet share the filter keys articolo and
 * addEmptyLotto; with the second, a made-up record that is not read from the table stands first
 * and is recognised by its reserved code.
 */
#include "models/Lotti.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "core/SelectRecord.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/ModelRows.h"

namespace {
const QString articoloKey = QStringLiteral("articolo");
const QString scadenzaKey = QStringLiteral("scadenza");
const QString esistenzaKey = QStringLiteral("esistenza");
const QString esistenzaFiscKey = QStringLiteral("esistenzaFisc");
const QString addEmptyLottoKey = QStringLiteral("addEmptyLotto");
} // namespace

Lotti Lotti::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Lotti record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

Lotti Lotti::emptyLotto(const QString& articolo) {
    Lotti record;
    record.articolo = articolo;
    record.codice = emptyLottoCodice;
    return record;
}

QVariantMap Lotti::toMap(bool forApi, bool forClone) const {
    return {{articoloKey, articolo},
            {codiceKey, codice},
            {scadenzaKey, OVDateUtils::encode(scadenza, forApi, forClone, true)},
            {esistenzaKey, esistenza},
            {esistenzaFiscKey, esistenzaFisc}};
}

// Reads the same keys that toMap writes; the expiry is coded according to forApi and forClone, so
// a round trip needs the same flags both ways.
void Lotti::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    articolo = json.toStr(articoloKey);
    codice = json.toStr(codiceKey);
    scadenza = OVDateUtils::decode(map.value(scadenzaKey), forApi, forClone);
    esistenza = json.toDouble(esistenzaKey);
    esistenzaFisc = json.toDouble(esistenzaFiscKey);
}

QCoro::Task<std::optional<Lotti>> Lotti::findByCodice(QString codice, QString articolo) {
    SqlFragment sql("SELECT * FROM Lotti WHERE codice = ?", {codice});
    // A null string means any article, while an empty but non-null one still filters. With no
    // ORDER BY, a code shared by several articles yields whichever row SQLite returns first.
    if (!articolo.isNull())
        sql += SqlFragment(" AND articolo = ?", {articolo});
    co_return ModelRows::first<Lotti>(OVMDatabase::dbEx()->selectFirst(sql.text(), sql.values()));
}

QCoro::Task<std::optional<Articoli>> Lotti::findArticolo(QString codice) {
    auto lookup = findByCodice(std::move(codice));
    const auto lotto = co_await std::move(lookup);
    if (!lotto)
        co_return std::nullopt;
    auto articolo = Articoli::findByCodiceEx(lotto->articolo, OVDateTime::now());
    co_return co_await std::move(articolo);
}

// SQLite sorts NULL before other values, so a lot without a load date comes ahead of dated ones,
// and at equal load dates one without expiry comes first. The stock test uses the total esistenza,
// whatever the show-extra switch says.
QCoro::Task<std::optional<Lotti>> Lotti::findAutoLotto(QString articolo) {
    co_return ModelRows::first<Lotti>(OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT * FROM Lotti WHERE articolo = ? AND codice IS NOT NULL AND codice <> '' AND "
                       "esistenza > 0  ORDER BY dataCarico, scadenza, codice  LIMIT 1"),
        {articolo}));
}

QCoro::Task<QList<Lotti>> Lotti::findModels(QString searchText, QVariantMap filters, int limit, int offset) {
    const QString articolo = filters.value(articoloKey).toString();
    const bool addEmptyLotto = filters.value(addEmptyLottoKey).toBool();
    // The "no lot" entry is the first row of the list: it opens the first page only, and the offsets of
    // later pages count it.
    const bool firstPage = offset <= 0;
    QList<Lotti> lotti;
    if (addEmptyLotto && firstPage)
        lotti << emptyLotto(articolo);
    // Without an article nothing is queried: the result is the made-up entry alone, or an empty
    // list when it was not asked for or the page is a later one.
    if (StringUtils::isEmpty(articolo))
        co_return lotti;
    SqlFragment where = SqlFragment("A.articolo = ?", {articolo});
    where = StringUtils::conAND(where, StringUtils::toSqlWhere(QStringLiteral("A.codice"), searchText));
    if (addEmptyLotto)
        where += SqlFragment(" AND A.codice IS NOT NULL AND A.codice <> ''");
    // With limit 20 the first page can hold 21 rows, the entry and lots 0 to 19; a next offset of
    // 21 then becomes 20, the first lot not yet shown.
    const int lotsOffset = addEmptyLotto && !firstPage ? offset - 1 : offset;
    lotti << ModelRows::select<Lotti>(
        SqlFragment("SELECT A.* FROM Lotti A WHERE ") + where +
        SqlFragment(" ORDER BY A.codice" + buildLimitOffset(limit, lotsOffset)));
    co_return lotti;
}

std::unique_ptr<ListModelBloc<Lotti>> Lotti::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Lotti>>(&Lotti::findModels, std::move(additiveFilters));
}

// Choosing "no lot" returns a record, not none, so the caller must test isEmptyLotto before using
// codice as a real lot code.
QCoro::Task<std::optional<Lotti>> Lotti::showSelect(ViewContext& context, QString articolo) {
    return selectRecord<Lotti>(context, SelectionType::SELECT_TYPE_LOTTI,
                               {{articoloKey, articolo}, {addEmptyLottoKey, true}});
}

double Lotti::esistenzaShow() const {
    return globals().showExtra ? esistenza : esistenzaFisc;
}

QString Lotti::formattedEsistenza() const {
    return DecimalsManager::fmtDQ(esistenzaShow(), true);
}

QString Lotti::toString() const {
    // Tested first, as the reserved code would otherwise be shown to the user.
    if (isEmptyLotto())
        return QStringLiteral("<Nessun lotto>");
    if (!scadenza)
        return codice;
    return codice + QStringLiteral(" - Scad: ") + DecimalsManager::fmtDate(scadenza);
}
