/*
 * Reads, saves, deletes and prints the rows of table Scadenze, each identified by local,
 * serialeScad and numeroScad together. Filters become a condition in statementWhere, which
 * findModels runs for both the list provider and the printed statement. On saving, beforeSave
 * settles the serial and the residual first, because dbInsert and dbUpdate then find the row by
 * that key. Saves and deletes both end by rebuilding the balances of the party, so a change made
 * directly in SQL would leave those balances behind.
 */
#include "models/Scadenze.h"

#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/ClientiFornitori.h"
#include "models/DestDiverse.h"
#include "models/DocT.h"
#include "models/ModelRows.h"
#include "models/RecordPrints.h"
#include "models/ScadenzeGenerator.h"

namespace {
const QString scadenzeTable = QStringLiteral("Scadenze");

// A filter that is absent counts as false.
bool filterHolds(const QVariantMap& filters, const char* name) {
    return filters.value(key(name)).toBool();
}

SqlFragment incassoWhere(const QVariant& incassoPagamento) {
    return SqlFragment("A.local = -1 AND A.serialeScad = ? AND A.tipo IN ('P', 'I')",
                       {Scadenze::serialOf(incassoPagamento.toLongLong())});
}

SqlFragment extraWhere(const QVariantMap& filters) {
    QStringList accepted;
    if (filterHolds(filters, "flagExtra_N"))
        accepted << QStringLiteral("A.flagExtra = 0");
    if (filterHolds(filters, "flagExtra_E"))
        accepted << QStringLiteral("A.flagExtra = -1");
    return SqlFragment(accepted.isEmpty() ? QStringLiteral("(1=0)")
                                          : QStringLiteral("(") + accepted.join(QStringLiteral(" OR ")) +
                                                QStringLiteral(")"));
}

// Narrows in steps, each needing the one before: flagCF, then the party's code, then its
// destination. A code given without flagCF is therefore ignored, as is a destination without a
// code, since neither identifies anything alone.
SqlFragment partyWhere(const QVariantMap& filters) {
    SqlFragment where;
    const QString flagCF = filters.value(key("flagCF")).toString();
    if (flagCF.isEmpty())
        return where;
    where = SqlFragment("A.flagCF = ?", {flagCF});
    const QString cliFor = filters.value(key("cliFor")).toString();
    if (cliFor.isEmpty())
        return where;
    where = StringUtils::conAND(where, SqlFragment("A.clienteFornitore = ?", {cliFor}));
    const QVariant dest = filters.value(key("destDiversa"));
    // Only a value that really holds a DestDiverse narrows the list; anything else under this key
    // leaves all the destinations of the party in.
    if (dest.metaType() == QMetaType::fromType<DestDiverse>())
        where =
            StringUtils::conAND(where, SqlFragment("A.destinazione = ?", {dest.value<DestDiverse>().codice}));
    return where;
}

// Chooses among three cases, in order: no valid parameters gives no rows, a cash-in or payment
// gives its own rows, and otherwise the party and flag filters apply.
SqlFragment statementWhere(const QVariantMap& filters) {
    if (!Params::isValid())
        return SqlFragment("1=0");
    // The mere presence of the key decides, even with a null value, which would be read as id 0.
    // The other filters are then ignored, and so is the condition on the residual, which would
    // hide these rows because beforeSave sets theirs to 0.
    if (filters.contains(key("incassoPagamento")))
        return incassoWhere(filters.value(key("incassoPagamento")));
    SqlFragment where = StringUtils::conAND(partyWhere(filters), extraWhere(filters));
    // Settled rows are left out; a negative residual still counts as open.
    return StringUtils::conAND(where, SqlFragment("A.tipo IN ('S', 'D') AND A.residuo <> 0"));
}
} // namespace

// The order of the placeholders must match keyValues() and the values bound in findByKey.
const QString Scadenze::keyWhere = QStringLiteral("local = ? AND serialeScad = ? AND numeroScad = ?");

Scadenze::Scadenze(bool local, QString serialeScad, qint64 numeroScad, QString clienteFornitore,
                   QString flagCF, bool flagExtra, QString tipo)
    : local(local), serialeScad(std::move(serialeScad)), numeroScad(numeroScad), flagCF(std::move(flagCF)),
      clienteFornitore(std::move(clienteFornitore)), flagExtra(flagExtra), tipo(std::move(tipo)) {}

Scadenze Scadenze::fromJson(const QVariantMap& row) {
    Scadenze record;
    record.updateFromJson(row);
    return record;
}

// This map is what gets written to the table, so it leaves out the address fields of the
// destination, which belong to DestDiverse. It adds giornoDoc, worked out from dataDoc, which is
// stored so that queries can sort by day.
QVariantMap Scadenze::toMap(bool, bool) const {
    return {{key("local"), BoolUtils::encode(local)},
            {key("serialeScad"), serialeScad},
            {key("numeroScad"), numeroScad},
            {key("dataScad"), OVDateUtils::encode(dataScad, false, false, true)},
            {key("residuo"), residuo},
            {key("importo"), importo},
            {key("totaleDoc"), totaleDoc},
            {key("tipoDoc"), tipoDoc},
            {key("dataDoc"), OVDateUtils::encode(dataDoc, false)},
            {key("serieDoc"), serieDoc},
            {key("numeroDoc"), nullable(numeroDoc)},
            {key("flagCF"), flagCF},
            {key("clienteFornitore"), clienteFornitore},
            {key("pagamento"), pagamento},
            {key("flagExtra"), BoolUtils::encode(flagExtra)},
            {key("tipo"), tipo},
            {key("tipologia"), tipologia},
            {key("idDoc"), nullable(idDoc)},
            {key("scadenzaRif"), scadenzaRif},
            {key("numeroRif"), nullable(numeroRif)},
            {key("localRif"), BoolUtils::encode(localRif)},
            {key("dataReg"), OVDateUtils::encode(dataReg, false)},
            {key("giornoDoc"), OVDateUtils::encode(giornoDoc(), false, false, true)},
            {key("isDDT"), BoolUtils::encode(isDDT)},
            {key("destinazione"), destinazione}};
}

void Scadenze::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    local = BoolUtils::decode(map.value(key("local")));
    serialeScad = json.toStr(key("serialeScad"));
    numeroScad = json.toInt(key("numeroScad"));
    dataScad = OVDateUtils::decode(map.value(key("dataScad")));
    residuo = json.toDouble(key("residuo"));
    importo = json.toDouble(key("importo"));
    totaleDoc = json.toDouble(key("totaleDoc"));
    tipoDoc = json.toNStr(key("tipoDoc"));
    dataDoc = OVDateUtils::decode(map.value(key("dataDoc")));
    serieDoc = json.toNStr(key("serieDoc"));
    numeroDoc = json.toDouble(key("numeroDoc"));
    // Empty codes get a default here and for tipo and tipologia below, so code that compares them
    // never meets an empty text after a read.
    flagCF = StringUtils::ifEmpty(json.toStr(key("flagCF")), QStringLiteral("N"));
    clienteFornitore = json.toStr(key("clienteFornitore"));
    pagamento = json.toNStr(key("pagamento"));
    flagExtra = BoolUtils::decode(map.value(key("flagExtra")));
    tipo = StringUtils::ifEmpty(json.toStr(key("tipo")), tipoRata);
    tipologia = StringUtils::ifEmpty(json.toStr(key("tipologia")), QStringLiteral("N"));
    idDoc = json.toNInt(key("idDoc"));
    scadenzaRif = json.toNStr(key("scadenzaRif"));
    numeroRif = json.toNInt(key("numeroRif"));
    localRif = BoolUtils::decode(map.value(key("localRif")));
    dataReg = OVDateUtils::decode(map.value(key("dataReg")));
    isDDT = BoolUtils::decode(map.value(key("isDDT")));
    destinazione = json.toNStr(key("destinazione"));
    // These four come from the join in findModels; rows read with a plain SELECT from Scadenze do
    // not carry them.
    destinazioneIndirizzo = json.toStr(key("destinazioneIndirizzo"));
    destinazioneCAP = json.toStr(key("destinazioneCAP"));
    destinazioneComune = json.toStr(key("destinazioneComune"));
    destinazioneProvincia = json.toStr(key("destinazioneProvincia"));
}

// Pads with zeros to ten characters: 42 gives "0000000042". A longer number is kept whole, not
// cut.
QString Scadenze::serialOf(qint64 id) {
    return QString::number(id).rightJustified(10, QLatin1Char('0'));
}

// The flag is encoded as in the table, so that the comparison with the stored value matches.
QVariantList Scadenze::keyValues() const {
    return {BoolUtils::encode(local), serialeScad, numeroScad};
}

QCoro::Task<std::optional<Scadenze>> Scadenze::findByKey(bool local, QString serialeScad, qint64 numeroScad,
                                                         DbExecutor& db) {
    co_return ModelRows::first<Scadenze>(
        db.selectFirst(QStringLiteral("SELECT * FROM Scadenze WHERE ") + keyWhere,
                       {BoolUtils::encode(local), serialeScad, numeroScad}));
}

// The outer join keeps rows whose destination is empty or unknown, and its aliases are the keys
// that updateFromJson reads. Rows due on the same date follow the day of the document, then its
// series and number, so the time within dataDoc does not affect the order.
QCoro::Task<QList<Scadenze>> Scadenze::findModels(QVariantMap filters, int limit, int offset) {
    const SqlFragment sql =
        SqlFragment("SELECT A.*, D.indirizzo AS destinazioneIndirizzo, D.cap AS destinazioneCAP, "
                    "D.comune AS destinazioneComune, D.provincia AS destinazioneProvincia "
                    "FROM Scadenze A LEFT OUTER JOIN DestDiverse D ON D.flagCF = A.flagCF "
                    "AND D.clienteFornitore = A.clienteFornitore AND D.codice = A.destinazione WHERE ") +
        statementWhere(filters) +
        SqlFragment(" ORDER BY A.dataScad, A.giornoDoc, A.serieDoc, A.numeroDoc" +
                    buildLimitOffset(limit, offset));
    co_return ModelRows::select<Scadenze>(sql);
}

std::unique_ptr<ListModelBloc<Scadenze>> Scadenze::createProvider(QVariantMap additiveFilters) {
    // The search text of the list is dropped; only the filters reach the query.
    return std::make_unique<ListModelBloc<Scadenze>>(
        [](QString, QVariantMap filters, int limit, int offset) {
            return findModels(std::move(filters), limit, offset);
        },
        std::move(additiveFilters), true);
}

QCoro::Task<> Scadenze::createFromDoc(qint64 idDoc, DbExecutor& db) {
    co_await ScadenzeGenerator::run(idDoc, db);
}

QCoro::Task<> Scadenze::deleteFromDoc(std::optional<qint64> idDoc, DbExecutor& db) {
    // With no document there is nothing to match, and 0 is treated the same way, so rows that
    // belong to no document are not swept away.
    if (!idDoc || *idDoc == 0)
        co_return;
    auto removing = removeRows(QStringLiteral("idDoc = ?"), {*idDoc}, db);
    co_await std::move(removing);
}

// The condition is joined to the SQL as it stands, so it must be SQL text with one placeholder for
// each entry of values.
QCoro::Task<> Scadenze::removeRows(QString where, QVariantList values, DbExecutor& db) {
    const QList<Scadenze> rows =
        ModelRows::read<Scadenze>(db.select(QStringLiteral("SELECT * FROM Scadenze WHERE ") + where, values));
    // The matching rows are all read before the first is deleted. Each goes through remove()
    // instead of one DELETE for all, which would bypass afterDelete and its rebuild of the
    // balances. The loop works on copies because the list is constant.
    for (Scadenze row : rows)
        co_await row.remove(&db);
}

// Prints the same rows that the list shows for these filters.
QCoro::Task<> Scadenze::printEstrattoConto(ViewContext& context, QVariantMap filters) {
    auto query = findModels(filters);
    QList<Scadenze> rows = co_await std::move(query);
    // The full key is the flag followed directly by the code: "C" and "0012" give "C0012". If no
    // party is found, the statement is still passed on to the printer without one.
    const QString fullKey = filters.value(key("flagCF")).toString() + filters.value(key("cliFor")).toString();
    auto lookup = ClientiFornitori::findByFullKey(fullKey);
    std::optional<ClientiFornitori> party = co_await std::move(lookup);
    auto printing =
        RecordPrints::estrattoConto(context, PrefManager::printer(), std::move(rows), std::move(party));
    co_await std::move(printing);
}

// The document's date without its time, used as a sort key by findModels.
std::optional<OVDateTime> Scadenze::giornoDoc() const {
    return OVDateUtils::removeTime(dataDoc);
}

QString Scadenze::toString() const {
    // A document without a number is described with number 0.
    return DocT::descrizioneDoc(tipoDoc, dataDoc, numeroDoc.value_or(0), serieDoc);
}

bool Scadenze::haveDestinazione() const {
    return StringUtils::isNotEmpty(destinazione);
}

// The address is complete only on records read by findModels; one read by findByKey may have a
// destination code with empty address fields.
QString Scadenze::formattedDestinazione() const {
    if (!haveDestinazione())
        return QStringLiteral("");
    return DecimalsManager::fmtIndirizzo(destinazioneIndirizzo, destinazioneCAP, destinazioneComune,
                                         destinazioneProvincia, false);
}

// Derives the fields that local rows must not set by hand. For idDoc 42 and type tipoAcconto, the
// serial becomes "0000000042", scadenzaRif takes the same text and the residual becomes 0.
QCoro::Task<bool> Scadenze::beforeSave(bool isNew, DbExecutor& db) {
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    // Rows that are not local keep their serial, reference and residual exactly as they are.
    if (!local)
        co_return true;
    // Rows for which isSaldo() holds keep the serial they were given; the others take it from
    // their document, all zeros when there is none.
    if (!isSaldo())
        serialeScad = serialOf(idDoc.value_or(0));
    // Must follow the assignment of the serial, or the reference would point to the old one.
    if (tipo == tipoAcconto || tipo == tipoAbbuono)
        scadenzaRif = serialeScad;
    // Only the types tipoRata and tipoAltra can stay open. The rest are closed, which also keeps
    // them out of the condition on the residual in statementWhere.
    if (tipo != tipoRata && tipo != tipoAltra)
        residuo = 0;
    co_return true;
}

QCoro::Task<std::optional<qint64>> Scadenze::dbInsert(DbExecutor& db) {
    // A row with the same key is overwritten instead of inserted twice, so saving a new record
    // again under an existing key works as an update.
    if (db.selectFirst(QStringLiteral("SELECT 1 FROM Scadenze WHERE ") + keyWhere, keyValues()))
        co_return co_await dbUpdate(db);
    co_return db.insertRow(scadenzeTable, toMap());
}

QCoro::Task<std::optional<qint64>> Scadenze::dbUpdate(DbExecutor& db) {
    // The row is found by the key the record holds now, so the key fields must still be those of
    // the stored row when this runs.
    co_return db.updateRows(scadenzeTable, toMap(), keyWhere, keyValues());
}

// Runs on the executor of the save, so the rebuild reads the row just written. Only the party the
// record names now is rebuilt.
QCoro::Task<> Scadenze::afterSave(DbExecutor& db) {
    co_await BaseModel::afterSave(db);
    auto rebuild = ClientiFornitori::rebuildSaldi(flagCF, clienteFornitore, db);
    co_await std::move(rebuild);
}

QCoro::Task<qint64> Scadenze::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM Scadenze WHERE ") + keyWhere, keyValues());
}

QCoro::Task<> Scadenze::afterDelete(DbExecutor& db) {
    co_await BaseModel::afterDelete(db);
    // The record in memory still names its party after its row is gone, which is how the balances
    // to rebuild are found.
    auto rebuild = ClientiFornitori::rebuildSaldi(flagCF, clienteFornitore, db);
    co_await std::move(rebuild);
}
