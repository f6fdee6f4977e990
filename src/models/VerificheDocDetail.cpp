/*
 * Stores, finds, orders and classifies the lines of a goods verification. Reads go through one
 * joined SELECT whose rows fromJson turns into lines; writes go through toMap, with beforeSave
 * giving the key before dbInsert or dbUpdate uses it. A change of the counted quantity passes
 * through changeQtaRilevata to recalcTotals, which derives the state in memory, so the line must
 * be saved afterwards. The state's letter is both what is stored and what lists are sorted by, in
 * the query and in listOrder alike.
 */
#include "models/VerificheDocDetail.h"

#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/LetterCodes.h"
#include "core/Nullable.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/ModelRows.h"
#include "models/VerificheDocLotti.h"

#include <array>

namespace {
const QString verificheDocDetailTable = QStringLiteral("VerificheDocDetail");
// Searched codes shorter than this are article codes without their leading zeros.
constexpr int articleCodeLength = 5;

// The column aliases must match the keys updateFromJson reads. The outer joins keep lines without
// an article, or whose article or position has no row of its own; an inner join would drop them
// from every list and lookup.
const QString selectLines =
    QStringLiteral("SELECT A.*, B.descrizione AS articoloDescr, B.codStrutturato AS articoloCodStrutturato, "
                   "B.barcodeDef AS articoloBarcode, B.lottoTipo AS articoloLottoTipo, "
                   "PA.descrizione AS posizioneArtDescrizione FROM VerificheDocDetail A "
                   "LEFT OUTER JOIN Articoli B ON A.articolo = B.codice "
                   "LEFT OUTER JOIN PosizioniArt PA ON B.posizione = PA.codice");

// The letters are stored in the rows and also set the list order, so changing one affects both. By
// letter the order is A, B, C, D, E, V: the lines still to be worked on come first and VERIFICATO
// comes last, although it stands fourth here.
constexpr std::array<LetterCode<VerificheDocDetailStato>, 6> detailLetters = {{
    {VerificheDocDetailStato::NON_VERIFICATO, "A", "NON_VERIFICATO"},
    {VerificheDocDetailStato::PARZIALE, "B", "PARZIALE"},
    {VerificheDocDetailStato::DIFFERENZA_LOTTI, "C", "DIFFERENZA_LOTTI"},
    {VerificheDocDetailStato::VERIFICATO, "V", "VERIFICATO"},
    {VerificheDocDetailStato::NON_RILEVATO, "D", "NON_RILEVATO"},
    {VerificheDocDetailStato::EXTRA, "E", "EXTRA"},
}};

bool sortByPosition() {
    const auto params = Params::current();
    return params && params->verificheDoc_SortByPosition;
}
} // namespace

VerificheDocDetail::VerificheDocDetail(QString guidVer, QString articolo, QString barcode, bool isNew)
    : guidVer(std::move(guidVer)), articolo(std::move(articolo)), barcode(std::move(barcode)),
      m_isNew(isNew) {}

VerificheDocDetail VerificheDocDetail::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    VerificheDocDetail line(JsonExtension(map).toStr(key("guidVer")));
    line.updateFromJson(map, forApi, forClone);
    return line;
}

// dbInsert and dbUpdate write this map as it is, so a key added here must be a column of
// VerificheDocDetail.
QVariantMap VerificheDocDetail::toMap(bool forApi, bool forClone) const {
    return {{key("guid"), guid},
            {key("guidVer"), guidVer},
            {key("barcode"), nullable(barcode)},
            {key("articolo"), nullable(articolo)},
            {key("note"), note},
            {key("quantita"), quantita},
            {key("qtaRilevata"), qtaRilevata},
            {key("stato"), statoValue(stato)},
            {key("isConfezione"), BoolUtils::encode(isConfezione, false, forApi, forClone)}};
}

void VerificheDocDetail::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    // The two guids change only when the map carries them, so a map without them keeps the line's
    // identity and its verification. Every field below is assigned in any case: a partial map does
    // not leave the old values in place.
    if (map.contains(key("guid")))
        guid = json.toStr(key("guid"));
    if (map.contains(key("guidVer")))
        guidVer = json.toStr(key("guidVer"));
    barcode = json.toNStr(key("barcode"));
    articolo = json.toNStr(key("articolo"));
    note = json.toStr(key("note"));
    quantita = json.toDouble(key("quantita"));
    qtaRilevata = json.toDouble(key("qtaRilevata"));
    stato = statoIndex(json.toNStr(key("stato")));
    isConfezione = BoolUtils::decode(map.value(key("isConfezione")), 0, forApi, forClone);
    articoloDescr = json.toStr(key("articoloDescr"));
    articoloCodStrutturato = json.toStr(key("articoloCodStrutturato"));
    articoloBarcode = json.toStr(key("articoloBarcode"));
    // A line whose article gives no lot type falls back to "N", which makes canUseLotti refuse
    // lots for it.
    articoloLottoTipo = StringUtils::ifEmpty(json.toStr(key("articoloLottoTipo")), QStringLiteral("N"));
    posizioneArtDescrizione = json.toStr(key("posizioneArtDescrizione"));
}

QString VerificheDocDetail::statoValue(VerificheDocDetailStato stato) {
    return letterOf(detailLetters, stato);
}

VerificheDocDetailStato VerificheDocDetail::statoIndex(const QString& letter) {
    return valueOfLetter(detailLetters, letter, VerificheDocDetailStato::NON_VERIFICATO);
}

QString VerificheDocDetail::statoText(VerificheDocDetailStato stato) {
    return QStringLiteral("VerificheDocDetailStato.") + nameOf(detailLetters, stato);
}

QCoro::Task<bool> VerificheDocDetail::beforeSave(bool isNew, DbExecutor& db) {
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    // Only an empty guid is filled: a line that already has one keeps it, since dbUpdate, dbDelete
    // and the lot check all find their rows by it.
    if (StringUtils::isEmpty(guid))
        guid = StringUtils::newGUID();
    co_return true;
}

QCoro::Task<std::optional<qint64>> VerificheDocDetail::dbInsert(DbExecutor& db) {
    co_return db.insertRow(verificheDocDetailTable, toMap());
}

QCoro::Task<std::optional<qint64>> VerificheDocDetail::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(verificheDocDetailTable, toMap(), QStringLiteral("guid = ?"), {guid});
}

// Once the row exists the line stops counting as new, so that a later save updates it instead of
// inserting the same guid again.
QCoro::Task<> VerificheDocDetail::afterSave(DbExecutor&) {
    m_isNew = false;
    co_return;
}

QCoro::Task<qint64> VerificheDocDetail::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM VerificheDocDetail WHERE guid = ?"), {guid});
}

QCoro::Task<QList<VerificheDocDetail>> VerificheDocDetail::findModels(QString guidVer, QString searchText,
                                                                      int limit, int offset, DbExecutor* tx) {
    SqlFragment sql = SqlFragment(selectLines + QStringLiteral(" WHERE A.guidVer = ?"), {guidVer});
    if (StringUtils::isNotEmpty(searchText)) {
        const QString text = StringUtils::trim(searchText);
        // A short code is padded to five characters to match the stored article code: "123"
        // searches for "00123", while "12345" is used as typed. The article must match exactly;
        // the description and structured code conditions added next use the text without padding.
        SqlFragment search(QStringLiteral("A.articolo = ?"),
                           {text.size() < articleCodeLength
                                ? StringUtils::padLeft(text, articleCodeLength, QStringLiteral("0"))
                                : text});
        search = StringUtils::conOR(search, StringUtils::toSqlWhere(QStringLiteral("B.descrizione"), text));
        search =
            StringUtils::conOR(search, StringUtils::toSqlWhere(QStringLiteral("B.codStrutturato"), text));
        // The parentheses hold the OR conditions together. Without them a match on the description
        // would bring in lines of other verifications, because AND binds tighter than OR.
        sql += SqlFragment(" AND (") + search + SqlFragment(")");
    }
    QString order = QStringLiteral(" ORDER BY A.stato");
    if (sortByPosition())
        order += QStringLiteral(", COALESCE(PA.descrizione, '')");
    order += QStringLiteral(", B.descrizione") + buildLimitOffset(limit, offset);
    sql += SqlFragment(order);
    // Reading through the caller's `tx` lets the result include lines written earlier in that
    // transaction and not yet committed.
    const auto open = tx ? nullptr : OVMDatabase::dbEx();
    DbExecutor& db = tx ? *tx : *open;
    co_return ModelRows::read<VerificheDocDetail>(db.select(sql.text(), sql.values()));
}

// The column name becomes part of the SQL text, so it must be a fixed name from the code; only the
// two values are bound. No order is given: when several lines share the value, which one comes
// back is not defined.
QCoro::Task<std::optional<VerificheDocDetail>>
VerificheDocDetail::findFirstBy(QString column, QString guidVer, QString value) {
    co_return ModelRows::first<VerificheDocDetail>(OVMDatabase::dbEx()->selectFirst(
        selectLines + QStringLiteral(" WHERE A.guidVer = ? AND A.") + column + QStringLiteral(" = ? LIMIT 1"),
        {guidVer, value}));
}

QCoro::Task<std::optional<VerificheDocDetail>> VerificheDocDetail::findByBarcode(QString guidVer,
                                                                                 QString barcode) {
    return findFirstBy(QStringLiteral("barcode"), std::move(guidVer), std::move(barcode));
}

QCoro::Task<std::optional<VerificheDocDetail>> VerificheDocDetail::findByArticolo(QString guidVer,
                                                                                  QString articolo) {
    return findFirstBy(QStringLiteral("articolo"), std::move(guidVer), std::move(articolo));
}

QCoro::Task<QList<VerificheDocDetail>>
VerificheDocDetail::providerQuery(QString searchText, QVariantMap filters, int limit, int offset) {
    return findModels(filters.value(QStringLiteral("verificheDoc")).toString(), std::move(searchText), limit,
                      offset);
}

std::unique_ptr<ListModelBloc<VerificheDocDetail>>
VerificheDocDetail::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<VerificheDocDetail>>(&VerificheDocDetail::providerQuery,
                                                               std::move(additiveFilters), true);
}

void VerificheDocDetail::reorder(ListModelBloc<VerificheDocDetail>& bloc) {
    bloc.sortItems(&VerificheDocDetail::listOrder);
}

// States are compared by letter, not by enum value, to agree with the query's ORDER BY:
// NON_RILEVATO ("D") goes before VERIFICATO ("V"). Equal lines give false both ways, as a sort
// comparison requires.
bool VerificheDocDetail::listOrder(const VerificheDocDetail& a, const VerificheDocDetail& b) {
    if (const int byStato = statoValue(a.stato).compare(statoValue(b.stato)); byStato != 0)
        return byStato < 0;
    if (sortByPosition()) {
        // Positions differing only in case count as equal here, and the description then decides.
        const int byPosition =
            a.posizioneArtDescrizione.compare(b.posizioneArtDescrizione, Qt::CaseInsensitive);
        if (byPosition != 0)
            return byPosition < 0;
    }
    return a.articoloDescr.compare(b.articoloDescr) < 0;
}

// Without loaded parameters lots count as unmanaged. Serials pass this test too, so
// tipoLottoIsSeriale builds on it.
bool VerificheDocDetail::canUseLotti() const {
    const auto params = Params::current();
    return params && params->gestioneLotti && articoloLottoTipo != QLatin1String("N") && existArticolo();
}

bool VerificheDocDetail::tipoLottoIsSeriale() const {
    return canUseLotti() && articoloLottoTipo == QLatin1String("S");
}

bool VerificheDocDetail::existArticolo() const {
    return StringUtils::isNotEmpty(articolo);
}

QCoro::Task<std::optional<Articoli>> VerificheDocDetail::articoloModel() const {
    return Articoli::findByCodice(articolo);
}

// Rounding comes first because recalcTotals compares with an exact ==. A sum such as 0.1 + 0.2 is
// not equal to 0.3 as a double and would otherwise leave a complete line PARZIALE.
QCoro::Task<> VerificheDocDetail::changeQtaRilevata(double value) {
    qtaRilevata = DecimalsManager::roundDQ(value);
    co_await recalcTotals();
}

QCoro::Task<> VerificheDocDetail::recalcTotals() {
    if (stato == VerificheDocDetailStato::EXTRA)
        co_return;
    // With 10 expected, 0 counted gives NON_VERIFICATO, 4 gives PARZIALE, and so does 12, since an
    // excess has no state of its own. Equality is tested before zero, so a line expecting 0 with 0
    // counted goes through the lot check and can become VERIFICATO.
    if (qtaRilevata == quantita) {
        bool lotsDiffer = false;
        // Lots are compared only once the total matches, so DIFFERENZA_LOTTI means the right
        // quantity with differing lots.
        if (canUseLotti()) {
            auto checking = VerificheDocLotti::checkDifferenzaLotti(guid);
            lotsDiffer = co_await std::move(checking);
        }
        stato = lotsDiffer ? VerificheDocDetailStato::DIFFERENZA_LOTTI : VerificheDocDetailStato::VERIFICATO;
    } else {
        stato =
            qtaRilevata == 0 ? VerificheDocDetailStato::NON_VERIFICATO : VerificheDocDetailStato::PARZIALE;
    }
}

// The state is set directly, not through changeQtaRilevata: recalcTotals would turn a count of 0
// back into NON_VERIFICATO when a quantity is expected. The events follow the save, so that
// listeners reading the line again find the new state.
QCoro::Task<std::optional<qint64>> VerificheDocDetail::nonRilevato() {
    qtaRilevata = 0;
    stato = VerificheDocDetailStato::NON_RILEVATO;
    const std::optional<qint64> saved = co_await save();
    notifyChanged();
    co_return saved;
}

// One event carries the line's guid and the other the verification's, so views of either can
// react.
void VerificheDocDetail::notifyChanged() const {
    eventbus().fire(ChangedVerificaDocDetailEvent(guid));
    eventbus().fire(ChangedVerificaDocEvent(guidVer));
}

// The placeholder depends on the line having an article code, not on the joined description being
// filled.
QString VerificheDocDetail::toString() const {
    return existArticolo() ? articoloDescr : QStringLiteral("<Articolo non trovato>");
}

QString VerificheDocDetail::formattedQuantita() const {
    return DecimalsManager::fmtDQ(quantita, true);
}

QString VerificheDocDetail::formattedQtaRilevata() const {
    return DecimalsManager::fmtDQ(qtaRilevata, true);
}
