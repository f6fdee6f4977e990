/*
 * Keeps a document header in memory, carries it between its table row, the server's JSON and a
 * clone map, and runs its life from creation to confirmation, deletion and printing. Lists pairing
 * column names with member pointers drive both writing and reading. The change operations cascade:
 * the type sets series, number and movement reason, the party sets price list, payment, bank and
 * destination, and amounts end in a recalculation of totals and residue. Saving works the totals
 * out again in beforeSave and builds the dependent records in afterSave. Confirming numbers,
 * checks and saves in one transaction, and a failed attempt is undone in memory from a clone map
 * taken beforehand.
 */
#include "models/DocT.h"

#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/PostWithHeader.h"
#include "data/Progressivi.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Banche.h"
#include "models/CausaliMag.h"
#include "models/ClientiFornitori.h"
#include "models/DestDiverse.h"
#include "models/DocTSelect.h"
#include "models/Listini.h"
#include "models/LookupQueries.h"
#include "models/MovArt.h"
#include "models/Pagamenti.h"
#include "models/RecordPrints.h"
#include "models/Scadenze.h"
#include "models/Sommario.h"
#include "models/TipiDoc.h"
#include "models/TipiDocSerie.h"
#include "models/TotaliDoc.h"
#include "models/Turni.h"
#include "models/UploadState.h"
#include "models/VerificheDoc.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {
const QString docTTable = QStringLiteral("DocT");

using Text = QString DocT::*;
using Real = double DocT::*;

// Columns copied as they are stored.
const std::pair<const char*, Text> docPlainTexts[] = {{"guid", &DocT::guid},
                                                      {"tipoDoc", &DocT::tipoDoc},
                                                      {"clienteFornitoreKey", &DocT::clienteFornitoreKey},
                                                      {"note", &DocT::note},
                                                      {"causaleMag", &DocT::causaleMag},
                                                      {"sendResult", &DocT::sendResult},
                                                      {"ivaSpeseI", &DocT::ivaSpeseI},
                                                      {"ivaSpeseT", &DocT::ivaSpeseT},
                                                      {"ivaSpeseV", &DocT::ivaSpeseV}};
// Columns that hold none rather than a blank text.
const std::pair<const char*, Text> nullableTexts[] = {
    {"sourceGuid", &DocT::sourceGuid}, {"destDiversa", &DocT::destDiversa},
    {"destMerce", &DocT::destMerce},   {"listino", &DocT::listino},
    {"pagamento", &DocT::pagamento},   {"sede", &DocT::sede},
    {"puntoCassa", &DocT::puntoCassa}, {"agente", &DocT::agente},
    {"magazzino", &DocT::magazzino},   {"magazzinoTrasf", &DocT::magazzinoTrasf},
    {"banca", &DocT::banca},           {"codiceIVA", &DocT::codiceIVA}};
// One blank when blank.
const std::pair<const char*, Text> docStockFlags[] = {{"flagEsi", &DocT::flagEsi},
                                                      {"flagDisp", &DocT::flagDisp},
                                                      {"flagOrd", &DocT::flagOrd},
                                                      {"flagImp", &DocT::flagImp}};
// A real member must be listed here to be stored, read back and also restored after a failed save,
// since the snapshots of confirm and saveFromUI pass through the same lists.
const std::pair<const char*, Real> reals[] = {{"residuo", &DocT::residuo},
                                              {"numeroDoc", &DocT::numeroDoc},
                                              {"imponibile", &DocT::imponibile},
                                              {"imposta", &DocT::imposta},
                                              {"totaleDoc", &DocT::totaleDoc},
                                              {"totaleQta", &DocT::totaleQta},
                                              {"acconto", &DocT::acconto},
                                              {"abbuono", &DocT::abbuono},
                                              {"scontoPiede", &DocT::scontoPiede},
                                              {"speseIncasso", &DocT::speseIncasso},
                                              {"speseTrasporto", &DocT::speseTrasporto},
                                              {"speseVarie", &DocT::speseVarie}};
// Descriptions joined by the read query; in the clone map only.
const std::pair<const char*, Text> joinedTexts[] = {
    {"tipoDocDescrizione", &DocT::tipoDocDescrizione},
    {"causaleMagDescrizione", &DocT::causaleMagDescrizione},
    {"clienteFornitoreDescrizione", &DocT::clienteFornitoreDescrizione},
    {"clienteFornitoreCodStrutturato", &DocT::clienteFornitoreCodStrutturato},
    {"clienteFornitoreIndirizzo", &DocT::clienteFornitoreIndirizzo},
    {"clienteFornitoreCAP", &DocT::clienteFornitoreCAP},
    {"clienteFornitoreComune", &DocT::clienteFornitoreComune},
    {"clienteFornitoreProvincia", &DocT::clienteFornitoreProvincia},
    {"destDiversaDescrizione", &DocT::destDiversaDescrizione},
    {"destDiversaIndirizzo", &DocT::destDiversaIndirizzo},
    {"destDiversaCAP", &DocT::destDiversaCAP},
    {"destDiversaComune", &DocT::destDiversaComune},
    {"destDiversaProvincia", &DocT::destDiversaProvincia},
    {"destMerceDescrizione", &DocT::destMerceDescrizione},
    {"destMerceIndirizzo", &DocT::destMerceIndirizzo},
    {"destMerceCAP", &DocT::destMerceCAP},
    {"destMerceComune", &DocT::destMerceComune},
    {"destMerceProvincia", &DocT::destMerceProvincia},
    {"pagamentoDescrizione", &DocT::pagamentoDescrizione},
    {"bancaDescrizione", &DocT::bancaDescrizione}};

// The joiner stands between label and date, as in "Apertura Saldi al" followed by the day.
// descrizioneDoc decodes the label as UTF-8 but the joiner as Latin-1, so an accented joiner would
// need that changed.
struct MovementLabel {
    const char* label;
    const char* joiner;
};

// Ledger movements that are described by a fixed label rather than as a document.
const QHash<QString, MovementLabel>& movementLabels() {
    // Built once at first use. descrizioneDoc compares an iterator from one call with the end from
    // another, which is valid only because both calls return this same object.
    static const QHash<QString, MovementLabel> labels = {{"RE", {"Rettifica di magazzino", " del "}},
                                                         {"ZC", {"Apertura Saldi", " al "}},
                                                         {"ZF", {"Apertura Saldi", " al "}},
                                                         {"PA", {"Pagamento a Fornitore", " del "}},
                                                         {"IF", {"Insoluto Fornitore", " del "}},
                                                         {"IN", {"Incasso da Cliente", " del "}},
                                                         {"IC", {"Insoluto Cliente", " del "}},
                                                         {"AC", {"Anticipo", " al "}},
                                                         {"AF", {"Anticipo", " al "}}};
    return labels;
}

// Gives the list provider a plain function to call. It is not a coroutine itself: it hands on the
// task of findModels, which takes text and filters by value and so keeps them alive while
// suspended.
QCoro::Task<QList<DocT>> providerQuery(QString searchText, QVariantMap filters, int limit, int offset) {
    return DocT::findModels(std::move(searchText), std::move(filters), limit, offset);
}
} // namespace

// A fresh header is dated now and belongs to this device. Type, series and number are not set
// here: createNew obtains them through changeTipoDoc.
DocT::DocT(qint64 newId) {
    id = newId;
    dataDoc = OVDateTime::now();
    takeDevice();
}

// Without current parameters the four fields keep what they had. forceAsNew calls this too, so
// that a copied document belongs to the device and user making the copy rather than to those of
// its source.
void DocT::takeDevice() {
    if (const auto params = Params::current()) {
        sede = params->sede;
        puntoCassa = params->puntoCassa;
        postazione = params->postazione;
        utente = params->utente;
    }
}

// Starts from a default header and lets the map overwrite it. Only the id can survive from the
// constructor, when the map has none.
DocT DocT::fromJson(const QVariantMap& map, bool forApi) {
    DocT record;
    record.updateFromJson(map, forApi);
    return record;
}

// The same map serves three uses: the database row by default, the server's JSON with forApi, and
// a full in-memory copy with forClone. The mode changes how flags and dates are encoded and
// whether id and joined fields are included, so a map must be read back with the same mode it was
// written with.
QVariantMap DocT::toMap(bool forApi, bool forClone) const {
    const auto flag = [&](bool value) {
        return BoolUtils::encode(value, false, forApi, forClone);
    };
    const auto date = [&](const std::optional<OVDateTime>& value, bool skipTime = false) {
        return OVDateUtils::encode(value, forApi, forClone, skipTime);
    };
    QVariantMap map;
    for (const auto& [name, field] : docPlainTexts)
        map.insert(key(name), this->*field);
    for (const auto& [name, field] : nullableTexts)
        map.insert(key(name), StringUtils::nullIfEmpty(this->*field));
    for (const auto& [name, field] : docStockFlags)
        map.insert(key(name), this->*field);
    for (const auto& [name, field] : reals)
        map.insert(key(name), this->*field);
    // Some columns are derived at each write and not read back by readStored: flagCF and
    // clienteFornitore come from the party key, giorno and yearDoc from dataDoc. A key "C00012" is
    // stored as "C" and "00012". Series and counter class are padded to ten and two characters
    // because the numbering queries compare them by equality with values padded the same way.
    map.insert({{key("dataDoc"), date(dataDoc)},
                {key("dataConsegna"), date(dataConsegna, true)},
                {key("dataInvio"), date(dataInvio)},
                {key("serieDoc"), StringUtils::padRight(serieDoc, 10)},
                {key("flagCF"), flagCF()},
                {key("clienteFornitore"), clienteFornitore()},
                {key("flagLordo"), flag(flagLordo)},
                {key("flagInviato"), flagInviato},
                {key("flagSendMail"), flag(flagSendMail)},
                {key("flagSendWhatsApp"), flag(flagSendWhatsApp)},
                {key("flagConfermato"), flag(flagConfermato)},
                {key("postazione"), postazione},
                {key("utente"), nullable(utente)},
                {key("keyProg"), StringUtils::padRight(keyProg, 2)},
                {key("spedizione"), spedizione},
                {key("flagTrasporto"), flag(flagTrasporto)},
                {key("flagExtra"), flag(flagExtra)},
                {key("giorno"), date(OVDateUtils::removeTime(dataDoc), true)},
                {key("cnt"), cnt},
                {key("yearDoc"), dataDoc ? QVariant(dataDoc->year()) : QVariant()},
                {key("turno"), turno}});
    // A new document leaves its id out of the insert, and dbInsert takes the one the database
    // assigns. A clone carries it even when new, so that restoring a snapshot also undoes an id
    // assigned by an insert that was rolled back.
    if (forClone || !isNew())
        map.insert(key("id"), id);
    if (forClone)
        writeJoined(map);
    return map;
}

void DocT::writeJoined(QVariantMap& map) const {
    for (const auto& [name, field] : joinedTexts)
        map.insert(key(name), this->*field);
    // These three are not among the stored columns written by toMap, yet a snapshot must hold
    // them: flagPrimanota, for example, decides whether payments can be collected and whether a
    // negative residue blocks confirmation.
    map.insert(key("causaleMagTipoMov"), causaleMagTipoMov);
    map.insert(key("flagPrimanota"), flagPrimanota);
    map.insert(key("creatingNew"), creatingNew);
}

// A map without an id leaves the current one, while an id present but empty becomes -1. The other
// mapped fields are overwritten whether or not the map has them, so a partial map cannot be used
// to change a few fields.
void DocT::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    if (map.contains(key("id")))
        id = JsonExtension(map).toNInt(key("id")).value_or(-1);
    readStored(map, forApi, forClone);
    readJoined(map, forClone);
}

void DocT::readStored(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    const auto flag = [&](const char* name) {
        return BoolUtils::decode(map.value(key(name)), 0, forApi, forClone);
    };
    const auto date = [&](const char* name) {
        return OVDateUtils::decode(map.value(key(name)), forApi, forClone);
    };
    for (const auto& [name, field] : docPlainTexts)
        this->*field = json.toNStr(key(name));
    // Blank codes become null strings here, which the isNull tests of destDiversaModel and
    // destMerceModel rely on.
    for (const auto& [name, field] : nullableTexts)
        this->*field = StringUtils::nullIfEmpty(json.toNStr(key(name)));
    for (const auto& [name, field] : docStockFlags)
        this->*field = StringUtils::ifEmpty(json.toStr(key(name)), QStringLiteral(" "));
    for (const auto& [name, field] : reals)
        this->*field = json.toDouble(key(name));
    serieDoc = json.toStr(key("serieDoc"));
    // Only a missing class becomes two blanks; a stored blank one is taken as it is. Both give the
    // same counter key, since _keyProgr pads the class again.
    const QString classe = json.toNStr(key("keyProg"));
    keyProg = classe.isNull() ? QStringLiteral("  ") : classe;
    spedizione = StringUtils::ifEmpty(json.toStr(key("spedizione")), QStringLiteral("M"));
    flagInviato = json.toInt(key("flagInviato"));
    postazione = json.toInt(key("postazione"));
    utente = json.toNInt(key("utente"));
    turno = json.toInt(key("turno"));
    // Zero is read as shift 1. The value matters only until the next save, when beforeSave
    // replaces it with the current shift.
    if (turno == 0)
        turno = 1;
    dataDoc = date("dataDoc");
    dataConsegna = date("dataConsegna");
    dataInvio = date("dataInvio");
    flagLordo = flag("flagLordo");
    flagSendMail = flag("flagSendMail");
    flagSendWhatsApp = flag("flagSendWhatsApp");
    flagConfermato = flag("flagConfermato");
    flagTrasporto = flag("flagTrasporto");
    flagExtra = flag("flagExtra");
}

// Takes no forApi because the joined texts have one form, and the two flags are decoded either as
// clone or as database values.
void DocT::readJoined(const QVariantMap& map, bool forClone) {
    const JsonExtension json(map);
    for (const auto& [name, field] : joinedTexts)
        this->*field = json.toStr(key(name));
    // An unknown movement letter reads as "@" (no change).
    causaleMagTipoMov =
        CausaliMag::tipoMovValue(CausaliMag::tipoMovIndex(json.toStr(key("causaleMagTipoMov"))));
    flagPrimanota = BoolUtils::decode(map.value(key("flagPrimanota")), 0, false, forClone);
    creatingNew = BoolUtils::decode(map.value(key("creatingNew")), 0, false, forClone);
}

// Goes through the clone map, so id and joined descriptions are taken as well. Rows held in
// fetchedRows are not part of the map: this object keeps its own.
void DocT::copyFrom(const DocT& other) {
    updateFromJson(other.toMap(false, true), false, true);
}

// The count is read before the move, which would leave the list empty. From here on fetchRows
// returns these rows instead of querying the database.
void DocT::applyFetchedRows(QList<DocR> rows) {
    cnt = rows.size();
    fetchedRows = std::move(rows);
}

DocT DocT::fromFetched(const ApiDocResult::Doc& fetched) {
    DocT doc = fromJson(fetched.header, true);
    // Any other id would name a document stored on this device, which edits and saves would then change.
    doc.id = -2;
    QList<DocR> rows;
    for (const QVariantMap& map : fetched.rows) {
        // The link comes from the server's data and still names the server's header.
        // postFetchedRows replaces it with the local id when the document is stored here.
        DocR row(JsonExtension(map).toNInt(key("idDoc")));
        row.updateFromJson(map, true);
        rows << row;
    }
    doc.applyFetchedRows(std::move(rows));
    return doc;
}

// The id is set on the object at once because afterSave and the linking of rows need it. If the
// surrounding transaction then fails, the caller has to put the old id back, as confirm does with
// its snapshot.
QCoro::Task<std::optional<qint64>> DocT::dbInsert(DbExecutor& db) {
    id = db.insertRow(docTTable, toMap());
    co_return id;
}

// Rewrites the whole row, not just what changed, so the object must have been fully read before.
// postFetchedRows also calls it directly, to write the header without running the save hooks.
QCoro::Task<std::optional<qint64>> DocT::dbUpdate(DbExecutor& db) {
    db.updateRows(docTTable, toMap(), QStringLiteral("id = ?"), {id});
    co_return id;
}

// Removes the header row alone. Ledger movements, due dates and summary entries built from the
// document are removed earlier, by beforeDelete.
QCoro::Task<qint64> DocT::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM DocT WHERE id = ?"), {id});
}

// Inside a transaction its executor should be passed, so that the read sees what that transaction
// has already changed. Gives none when no header has the id.
QCoro::Task<std::optional<DocT>> DocT::findById(qint64 id, DbExecutor* executor) {
    const auto row = LookupQueries::executor(executor).selectFirst(
        DocTSelect::readQuery() + QStringLiteral(" WHERE A.id = ?"), {id});
    if (!row)
        co_return std::nullopt;
    co_return fromJson(*row);
}

// The placeholders in the condition are filled from its own values, in the same order. WHERE is
// written unconditionally, so listWhere must return at least one condition even without text or
// filters.
QCoro::Task<QList<DocT>> DocT::findModels(QString searchText, QVariantMap filters, int limit, int offset) {
    const SqlFragment where = DocTSelect::listWhere(searchText, filters);
    const QString sql = DocTSelect::readQuery() + QStringLiteral(" WHERE ") + where.text() +
                        DocTSelect::listOrder() + buildLimitOffset(limit, offset);
    QList<DocT> documents;
    for (const QVariantMap& row : OVMDatabase::dbEx()->select(sql, where.values()))
        documents << fromJson(row);
    co_return documents;
}

// Starts the list with states N and T shown and S hidden. These entries replace any the caller
// passed under the same names, and showExtra is read now, so the initial filter does not follow a
// later change of it.
std::unique_ptr<ListModelBloc<DocT>> DocT::createProvider(QVariantMap additiveFilters) {
    additiveFilters.insert(QStringLiteral("stato_N"), true);
    additiveFilters.insert(QStringLiteral("stato_T"), true);
    additiveFilters.insert(QStringLiteral("stato_S"), false);
    additiveFilters.insert(QStringLiteral("flagExtra_N"), true);
    additiveFilters.insert(QStringLiteral("flagExtra_E"), globals().showExtra);
    return std::make_unique<ListModelBloc<DocT>>(&providerQuery, std::move(additiveFilters));
}

// Rows fetched from the server win over the database and come in the order received, whatever
// descendingSort says. Besides returning the rows it refreshes cnt, which the subtitle and the
// confirmation check read.
QList<DocR> DocT::fetchRows(DbExecutor& db, bool descendingSort) {
    QList<DocR> rows = fetchedRows ? *fetchedRows : DocR::findModels(db, id, descendingSort);
    cnt = rows.size();
    return rows;
}

// The residue comes last because it is taken from the total just worked out. The count covers
// stored rows only, so rows still waiting in fetchedRows do not enter it until postFetchedRows has
// saved them.
void DocT::recalcAll(DbExecutor& db) {
    recalcCount(db);
    TotaliDoc(db).recalc(*this);
    recalcResiduo();
}

void DocT::recalcCount(DbExecutor& db) {
    cnt = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM DocR WHERE idDoc = ?"), {id})
              .value_or(QVariant(0))
              .toLongLong();
}

// What remains to be paid: a total of 100 with a deposit of 30 and an allowance of 5 leaves 65.
void DocT::recalcResiduo() {
    residuo = DecimalsManager::roundDG(totaleDoc - acconto - abbuono);
}

// Raises the deposit until nothing remains. The current deposit is added back because the residue
// already has it taken off: with total 100, deposit 30 and allowance 5 the residue is 65, so the
// new deposit is 95 and the residue becomes 0. The residue must therefore be up to date before the
// call.
void DocT::recalcAutoAcconto() {
    if (canIncassoPagamento())
        changeAcconto(residuo + acconto);
}

// Holds the percentage within -100 to 100, so 150 becomes 100, and totals the document again from
// the database. The new value is already set when the recalculation runs, which is why
// scontoPiedeValore puts the old one back itself on failure.
void DocT::changeScontoPiede(double value) {
    if (value == scontoPiede)
        return;
    scontoPiede = std::clamp(value, -100.0, 100.0);
    recalcAll(*OVMDatabase::dbEx());
}

void DocT::changeAcconto(double value) {
    changeImporto(&DocT::acconto, value);
}

// Finds the discount's amount by totalling the document without it and comparing: a total of 90
// that becomes 100 at zero discount gives 10. It changes the header while it works, so it cannot
// be const and costs two recalculations; the second restores discount and totals. The stored
// totals must be current when it is called.
double DocT::scontoPiedeValore() {
    if (!NumUtils::isNotEmpty(scontoPiede))
        return 0;
    const double sconto = scontoPiede;
    const double totaleScontato = totaleDoc;
    try {
        changeScontoPiede(0);
    } catch (...) {
        scontoPiede = sconto;
        throw;
    }
    const double totalePieno = totaleDoc;
    changeScontoPiede(sconto);
    return totalePieno - totaleScontato;
}

QCoro::Task<std::optional<ClientiFornitori>> DocT::clienteFornitoreModel(DbExecutor* executor) const {
    return ClientiFornitori::findByFullKey(clienteFornitoreKey, executor);
}

QCoro::Task<std::optional<Pagamenti>> DocT::pagamentoModel(DbExecutor* executor) const {
    return Pagamenti::findByCodice(pagamento, executor);
}

QCoro::Task<std::optional<Banche>> DocT::bancaModel(DbExecutor* executor) const {
    if (StringUtils::isEmpty(banca))
        co_return std::nullopt;
    auto lookup = Banche::findByCodice(banca, executor);
    co_return co_await std::move(lookup);
}

// A destination is found by the party key followed by its own code. When either is null the search
// runs on a null key, since joining them would search for the party key alone or for a code
// without its party.
QCoro::Task<std::optional<DestDiverse>> DocT::destDiversaModel() const {
    if (clienteFornitoreKey.isNull() || destDiversa.isNull())
        return DestDiverse::findByFullKey(QString());
    return DestDiverse::findByFullKey(clienteFornitoreKey + destDiversa);
}

QCoro::Task<std::optional<DestDiverse>> DocT::destMerceModel() const {
    if (clienteFornitoreKey.isNull() || destMerce.isNull())
        return DestDiverse::findByFullKey(QString());
    return DestDiverse::findByFullKey(clienteFornitoreKey + destMerce);
}

// Only documents of type "DT" can hide their prices, by a setting of the party. Passing a party
// already read avoids a lookup; when none can be found, prices are left out.
QCoro::Task<bool> DocT::printPrices(std::optional<ClientiFornitori> party) const {
    if (tipoDoc != QLatin1String("DT"))
        co_return true;
    if (!party) {
        auto lookup = clienteFornitoreModel();
        party = co_await std::move(lookup);
    }
    co_return party && party->flagStampaPrezziDT;
}

// The kind can be known before the party: changeCausaleMag stores the letter followed by five
// blanks, for which this returns the letter. Only an empty key gives a blank.
QString DocT::flagCF() const {
    return clienteFornitoreKey.isEmpty() ? QStringLiteral(" ") : clienteFornitoreKey.left(1);
}

QString DocT::clienteFornitore() const {
    return clienteFornitoreKey.isEmpty() ? QString(5, QLatin1Char(' ')) : clienteFornitoreKey.mid(1, 5);
}

bool DocT::isScarico() const {
    return causaleMagTipoMov == QLatin1String("S") || causaleMagTipoMov == QLatin1String("Y");
}

bool DocT::canIncassoPagamento() const {
    const auto params = Params::current();
    return flagPrimanota && params && params->rights.incassi;
}

// Without current parameters lots are off. Beyond the general setting, the movement reason must
// have set flagEsi and the document must concern a customer.
bool DocT::canLotti() const {
    const auto params = Params::current();
    return params && params->gestioneLotti && StringUtils::isNotEmpty(flagEsi) && useCliente();
}

// Relies on the joined structured code, so the answer follows the party only after a database read
// or applyClienteFornitore has filled it; clearing the party makes it false.
bool DocT::clienteFornitoreIsPellavo() const {
    return useCliente() && Params::isCustomOndraq() &&
           StringUtils::isNotEmpty(clienteFornitoreCodStrutturato) &&
           clienteFornitoreCodStrutturato.startsWith(QLatin1String("KX-"));
}

// Uses the last known count and does not query, so it is as fresh as the latest recalcAll or
// fetchRows.
QString DocT::pageSubtitle() const {
    if (cnt == 0)
        return QStringLiteral("Documento vuoto");
    if (cnt == 1)
        return QStringLiteral("Un prodotto");
    return QStringLiteral("%1 prodotti").arg(cnt);
}

QString DocT::formattedIndirizzo() const {
    return DecimalsManager::fmtIndirizzo(clienteFornitoreIndirizzo, clienteFornitoreCAP,
                                         clienteFornitoreComune, clienteFornitoreProvincia, true);
}

QString DocT::descrizioneSerieNumeroDoc(const QString& serie, double numero, bool simple) {
    // Written as a negation so that NaN, for which any comparison is false, also gives the empty
    // text. Otherwise number 12 with series "A" gives "12/A" in the simple form and "n° 12/A" in
    // the full one.
    if (!(numero > 0) || std::isinf(numero))
        return QStringLiteral("");
    // Written from the real itself: a number from the server may not fit a 64-bit integer.
    QString text =
        (simple ? QString() : QStringLiteral(" n° ")) + QString::number(std::trunc(numero), 'f', 0);
    if (StringUtils::isNotEmpty(serie))
        text += QLatin1Char('/') + StringUtils::trim(serie);
    return StringUtils::trim(text);
}

// A draft's number is provisional, as confirmIn may still assign another, so with useBozza the
// draft mark is shown in its place.
QString DocT::descrizioneSerieNumero(bool useBozza) const {
    if (useBozza && !flagConfermato)
        return QStringLiteral("*** BOZZA ***");
    return descrizioneSerieNumeroDoc(serieDoc, numeroDoc, true);
}

// The type code is first sought among the fixed labels; a match ignores number and series and
// shows the date only when asked. Any other type is written as description, or else code, then
// number, series and date: "Ordine", 12 and "A" give "Ordine n° 12/A del" and the day.
QString DocT::descrizioneDoc(const QString& tipoDoc, const std::optional<OVDateTime>& data, double numero,
                             const QString& serie, const QString& descrizioneTipoDoc,
                             bool includeDateForNonDoc) {
    const auto movement = movementLabels().constFind(tipoDoc);
    if (movement != movementLabels().constEnd()) {
        QString text = QString::fromUtf8(movement->label);
        if (includeDateForNonDoc && data)
            text += QString::fromLatin1(movement->joiner) + DecimalsManager::fmtDate(data);
        return text;
    }
    QString text = StringUtils::isNotEmpty(descrizioneTipoDoc)
                       ? descrizioneTipoDoc
                       : StringUtils::ifEmptyN(tipoDoc, QStringLiteral(""));
    if (StringUtils::isNotEmpty(text))
        text += QLatin1Char(' ');
    text += descrizioneSerieNumeroDoc(serie, numero);
    if (data)
        text += QStringLiteral(" del ") + DecimalsManager::fmtDate(data);
    return text.trimmed();
}

// Passes the type code as its own description for a short text, where toString uses the joined
// description. checkNumeroDoc names the conflicting document this way.
QString DocT::descrizione() const {
    return descrizioneDoc(tipoDoc, dataDoc, numeroDoc, serieDoc, tipoDoc);
}

QString DocT::toString() const {
    return descrizioneDoc(tipoDoc, dataDoc, numeroDoc, serieDoc, tipoDocDescrizione);
}

QString DocT::formattedTotaleDoc() const {
    return DecimalsManager::fmtDG(totaleDoc, false, true);
}

QString DocT::formattedResiduo() const {
    return DecimalsManager::fmtDG(residuo, false, true);
}

QString DocT::formattedAbbuono() const {
    return DecimalsManager::fmtDG(abbuono, false, true);
}

QString DocT::formattedAcconto() const {
    return DecimalsManager::fmtDG(acconto, false, true);
}

QString DocT::formattedImposta() const {
    return DecimalsManager::fmtDG(imposta, false, true);
}

QString DocT::formattedImponibile() const {
    return DecimalsManager::fmtDG(imponibile, false, true);
}

QString DocT::formattedSpeseVarie() const {
    return DecimalsManager::fmtDG(speseVarie, false, true);
}

QString DocT::formattedSpeseTrasporto() const {
    return DecimalsManager::fmtDG(speseTrasporto, false, true);
}

QString DocT::formattedSpeseIncasso() const {
    return DecimalsManager::fmtDG(speseIncasso, false, true);
}

QString DocT::formattedScontoPiede() const {
    return DecimalsManager::fmtScontoPiede(scontoPiede);
}

QCoro::Task<int> DocT::setToPending(qint64 id) {
    auto marking = setToPending(QList<qint64>{id});
    const QList<qint64> marked = co_await std::move(marking);
    co_return int(marked.size());
}

namespace {
// Called once the update has finished, so that listeners reading the document find its new state.
// The last argument is true for changes of upload state, while saveFromUI passes false for edits.
void announceDocuments(const QList<qint64>& changed) {
    for (const qint64 id : changed)
        eventbus().fire(ChangedDocEvent(id, false, false, true));
}
} // namespace

// Only the ids that were really changed are returned and announced, so the result may be shorter
// than the list given. With the database closed nothing happens and the result is empty.
QCoro::Task<QList<qint64>> DocT::setToPending(QList<qint64> ids) {
    if (!UploadState::databaseOpen())
        co_return QList<qint64>();
    auto updating = UploadState::setToPending(docTTable, std::move(ids));
    const QList<qint64> changed = co_await std::move(updating);
    announceDocuments(changed);
    co_return changed;
}

// Records the server's answer for one document. The event is fired only if a row was updated, so
// an answer about a document no longer stored stays silent.
QCoro::Task<> DocT::confirmSending(qint64 id, ApiCommandResult result) {
    auto updating = UploadState::recordOutcome(docTTable, id, result.result, result.error_msg);
    if (co_await std::move(updating) > 0)
        eventbus().fire(ChangedDocEvent(id, false, false, true));
}

// Works on the whole table and gets back only a count, so it announces no document, unlike the
// overload that takes ids.
QCoro::Task<int> DocT::resetPending() {
    if (!UploadState::databaseOpen())
        co_return 0;
    auto updating = UploadState::resetPending(docTTable);
    co_return co_await std::move(updating);
}

QCoro::Task<int> DocT::resetPending(QList<qint64> ids) {
    if (!UploadState::databaseOpen())
        co_return 0;
    auto updating = UploadState::resetPending(docTTable, std::move(ids));
    const QList<qint64> changed = co_await std::move(updating);
    announceDocuments(changed);
    co_return int(changed.size());
}

namespace {
// A copied text of a lookup: the empty text for none.
QString copied(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// Name and address on separate lines, either alone when the other is empty; "IDEM" without destination.
QString descrizioneEx(bool have, const QString& nome, const QString& indirizzo) {
    if (!have)
        return QStringLiteral("IDEM");
    if (StringUtils::isEmpty(indirizzo))
        return nome;
    if (StringUtils::isEmpty(nome))
        return indirizzo;
    return nome + QLatin1Char('\n') + indirizzo;
}

// Treats a missing code and an empty one as equal, so that changeListino sees no change between
// them.
bool sameCodeEmptyAsNull(const QString& a, const QString& b) {
    return StringUtils::nullIfEmpty(a) == StringUtils::nullIfEmpty(b);
}

// Another confirmed document of the same year and series whose number this one's cannot follow: a
// later day with a number not above it; for supplier documents (but orders and transport documents) only
// the same party's, where the same number conflicts too.
SqlFragment numeroConflictWhere(const DocT& doc) {
    // Year, series and day are taken from the database map so that they are compared in exactly
    // the form in which the columns were written.
    const QVariantMap row = doc.toMap();
    SqlFragment where("A.flagConfermato = -1 AND A.id <> ? AND A.yearDoc = ? AND A.serieDoc = ?",
                      {doc.id, row.value(QStringLiteral("yearDoc")), row.value(QStringLiteral("serieDoc"))});
    const QVariant giorno = row.value(QStringLiteral("giorno"));
    // Numbers must grow with the days. For number 5 on the 10th, a confirmed number 4 or 5 on the
    // 12th conflicts, while number 6 on the 12th does not.
    const SqlFragment later("A.giorno > ? AND A.numeroDoc <= ?", {giorno, doc.numeroDoc});
    const bool perParty =
        doc.useFornitore() && doc.tipoDoc != QLatin1String("OF") && doc.tipoDoc != QLatin1String("DT");
    // With automatic numbering the search covers the counter class, so different types sharing a
    // counter are checked against each other. Without it, a document checked per party is compared
    // only within its own type.
    if (doc.hasProgressivoAuto())
        where =
            StringUtils::conAND(where, SqlFragment("A.keyProg = ?", {row.value(QStringLiteral("keyProg"))}));
    else if (perParty)
        where = StringUtils::conAND(where, SqlFragment("A.tipoDoc = ?", {doc.tipoDoc}));
    if (!perParty)
        return StringUtils::conAND(where, later);
    where = StringUtils::conAND(where, SqlFragment("A.clienteFornitoreKey = ?", {doc.clienteFornitoreKey}));
    // The outer parentheses keep the OR inside the conditions on year, series and party; without
    // them an equal number anywhere in the table would count as a conflict.
    return StringUtils::conAND(where, SqlFragment("((") + later +
                                          SqlFragment(") OR A.numeroDoc = ?)", {doc.numeroDoc}));
}
} // namespace

// Shared by deposit and allowance. The amount is capped at what would remain without it, the
// residue plus its present value: with total 100, deposit 30, allowance 5 and residue 65, a
// deposit of 200 is held to 95. The residue must be current for the cap to be right.
void DocT::changeImporto(double DocT::*field, double value) {
    if (value == this->*field)
        return;
    this->*field = DecimalsManager::roundDG(std::min(value, residuo + this->*field));
    recalcAll(*OVMDatabase::dbEx());
}

void DocT::changeAbbuono(double value) {
    changeImporto(&DocT::abbuono, value);
}

// The code comes without the kind letter, which is taken from the present key, so the kind must be
// set first, normally by the movement reason; without it nothing changes. An unknown code clears
// the party and what depends on it. The VAT codes of the expenses are checked last, since they
// depend on the party's kind and on the VAT code it may bring.
QCoro::Task<bool> DocT::changeClienteFornitore(QString codice) {
    if (StringUtils::isEmpty(flagCF()))
        co_return false;
    auto lookup = ClientiFornitori::findByFullKey(flagCF() + codice);
    std::optional<ClientiFornitori> party = co_await std::move(lookup);
    const bool found = party.has_value();
    if (found) {
        auto applying = applyClienteFornitore(std::move(*party));
        co_await std::move(applying);
    } else {
        co_await clearClienteFornitore();
    }
    _checkIvaSpese();
    co_return found;
}

QCoro::Task<> DocT::applyClienteFornitore(ClientiFornitori party) {
    // Comes before the key is set: a movement reason for another kind of party replaces the key
    // with its letter and blanks, which would wipe out a party assigned earlier.
    if (party.isClientePellavo()) {
        auto changing = changeCausaleMag(QStringLiteral("VEG"));
        co_await std::move(changing);
    }
    // Set before the bank and destination steps, because findDestinazione builds its search key
    // from it.
    clienteFornitoreKey = party.fullKey;
    clienteFornitoreDescrizione = copied(party.ragSociale);
    clienteFornitoreCodStrutturato = copied(party.codStrutturato);
    clienteFornitoreIndirizzo = copied(party.indirizzo);
    clienteFornitoreCAP = copied(party.cap);
    clienteFornitoreComune = copied(party.comune);
    clienteFornitoreProvincia = copied(party.provincia);
    // The party's own VAT code wins over the one set by the document type; a party without one
    // leaves that in place.
    if (StringUtils::isNotEmpty(party.codiceIVA))
        codiceIVA = party.codiceIVA;
    auto listing = changeListino(party.listino);
    co_await std::move(listing);
    auto paying = changePagamento(party.pagamento);
    co_await std::move(paying);
    // Follows the payment on purpose: changePagamento clears the bank when the payment does not
    // need one, so in the opposite order the party's bank could be lost.
    auto banking = changeBanca(party.banca);
    co_await std::move(banking);
    auto favourite = DestDiverse::findFavourite(party.flagCF(), party.codice());
    const std::optional<DestDiverse> destinazione = co_await std::move(favourite);
    if (destinazione) {
        auto changing = changeDestDiversa(destinazione->codice);
        co_await std::move(changing);
    }
}

// Clears through the change operations so that their effects follow: the goods destination goes
// with the other destination, collection costs return to zero and the totals are worked out again.
// The price list is not simply emptied but falls back to the default one when that exists.
QCoro::Task<> DocT::clearClienteFornitore() {
    clienteFornitoreKey = QString();
    for (QString* text :
         {&clienteFornitoreDescrizione, &clienteFornitoreCodStrutturato, &clienteFornitoreIndirizzo,
          &clienteFornitoreCAP, &clienteFornitoreComune, &clienteFornitoreProvincia})
        *text = QStringLiteral("");
    auto diversa = changeDestDiversa(QString());
    co_await std::move(diversa);
    auto listing = changeListino(QString());
    co_await std::move(listing);
    auto paying = changePagamento(QString());
    co_await std::move(paying);
    auto banking = changeBanca(QString());
    co_await std::move(banking);
}

// Destination codes have meaning only within a party, so the party key goes in front of them. A
// blank code or a document without party gives none without a query.
QCoro::Task<std::optional<DestDiverse>> DocT::findDestinazione(QString codice) const {
    if (StringUtils::isEmpty(codice) || !useClienteFornitore())
        co_return std::nullopt;
    auto lookup = DestDiverse::findByFullKey(clienteFornitoreKey + codice);
    co_return co_await std::move(lookup);
}

QCoro::Task<> DocT::changeDestMerce(QString codice) {
    auto lookup = findDestinazione(std::move(codice));
    const std::optional<DestDiverse> found = co_await std::move(lookup);
    destMerce = found ? found->codice : QString();
    destMerceDescrizione = found ? StringUtils::trim(found->nome) : QStringLiteral("");
    destMerceIndirizzo = found ? copied(found->indirizzo) : QStringLiteral("");
    destMerceCAP = found ? copied(found->cap) : QStringLiteral("");
    destMerceComune = found ? copied(found->comune) : QStringLiteral("");
    destMerceProvincia = found ? copied(found->provincia) : QStringLiteral("");
}

QCoro::Task<> DocT::changeDestDiversa(QString codice) {
    auto lookup = findDestinazione(std::move(codice));
    const std::optional<DestDiverse> found = co_await std::move(lookup);
    destDiversa = found ? found->codice : QString();
    destDiversaDescrizione = found ? copied(found->nome) : QStringLiteral("");
    destDiversaIndirizzo = found ? copied(found->indirizzo) : QStringLiteral("");
    destDiversaCAP = found ? copied(found->cap) : QStringLiteral("");
    destDiversaComune = found ? copied(found->comune) : QStringLiteral("");
    destDiversaProvincia = found ? copied(found->provincia) : QStringLiteral("");
    // The goods destination does not stand without this one, so clearing it, or giving an unknown
    // code, clears both.
    if (!found) {
        auto clearing = changeDestMerce(QString());
        co_await std::move(clearing);
    }
}

QCoro::Task<bool> DocT::changePagamento(QString codice) {
    auto lookup = Pagamenti::findByCodice(std::move(codice));
    const std::optional<Pagamenti> found = co_await std::move(lookup);
    pagamento = found ? found->codice : QString();
    pagamentoDescrizione = found ? StringUtils::trim(copied(found->descrizione)) : QStringLiteral("");
    // A bank is kept only while the payment requires one, so switching to another payment does not
    // leave an old bank on the document.
    if (!found || !found->requireBanca()) {
        auto clearing = changeBanca(QString());
        co_await std::move(clearing);
    }
    speseIncasso = found ? found->spese : 0;
    recalcAll(*OVMDatabase::dbEx());
    // Must follow recalcAll: the payment's collection costs change the total, and the automatic
    // deposit is taken from the resulting residue.
    if (found && found->autoAcconto())
        recalcAutoAcconto();
    co_return false;
}

// A bank is accepted only on a document with a party; a blank or unknown code clears it. The
// result tells whether a bank is now set.
QCoro::Task<bool> DocT::changeBanca(QString codice) {
    std::optional<Banche> found;
    if (StringUtils::isNotEmpty(codice) && useClienteFornitore()) {
        auto lookup = Banche::findByCodice(std::move(codice));
        found = co_await std::move(lookup);
    }
    banca = found ? found->codice : QString();
    bancaDescrizione = found ? StringUtils::trim(copied(found->descrizione)) : QStringLiteral("");
    co_return found.has_value();
}

QCoro::Task<bool> DocT::changeListino(QString codice) {
    if (sameCodeEmptyAsNull(codice, listino))
        co_return false;
    std::optional<Listini> found;
    if (StringUtils::isNotEmpty(codice)) {
        auto lookup = Listini::findByCodice(std::move(codice));
        found = co_await std::move(lookup);
    }
    const auto params = Params::current();
    // A blank or unknown code falls back to the default list of the parameters, and only if that
    // is not found either does the document remain without a list. True therefore means that some
    // list was set, not necessarily the one asked for.
    if (!found && params && StringUtils::isNotEmpty(params->listinoDef)) {
        auto lookup = Listini::findByCodice(params->listinoDef);
        found = co_await std::move(lookup);
    }
    listino = found ? found->codice : QString();
    co_return found.has_value();
}

QCoro::Task<bool> DocT::changeCausaleMag(QString codice, DbExecutor* executor) {
    if (codice == causaleMag)
        co_return false;
    causaleMag = codice;
    auto lookup = CausaliMag::findByCodice(std::move(codice), executor);
    const std::optional<CausaliMag> found = co_await std::move(lookup);
    if (!found)
        co_return false;
    causaleMagDescrizione = copied(found->descrizione);
    causaleMagTipoMov = CausaliMag::tipoMovValue(found->tipoMov);
    // A party of the other kind cannot stay, so the key becomes the new letter with five blanks:
    // "C00012" with a reason of kind "F" becomes "F" and blanks. When the kind is the same the
    // party is kept.
    if (flagCF() != found->flagCF)
        clienteFornitoreKey = found->flagCF + QString(5, QLatin1Char(' '));
    flagEsi = found->flagEsi;
    flagDisp = found->flagDisp;
    flagOrd = found->flagOrd;
    flagImp = found->flagImp;
    co_return false;
}

// The number is left alone although its counter depends on the year. confirmIn changes the date
// first and recalculates the number right after.
bool DocT::changeData(std::optional<OVDateTime> data) {
    if (data == dataDoc)
        return false;
    dataDoc = data;
    return true;
}

// Fields are taken in dependency order: the counter class must be in place before series and
// number are worked out, because both are part of the counter's key. Inside a transaction the
// executor must be passed, as it reaches each nested lookup. False means the same code or an
// unknown one.
QCoro::Task<bool> DocT::changeTipoDoc(QString codice, DbExecutor* tx) {
    if (codice == tipoDoc)
        co_return false;
    tipoDoc = codice;
    auto lookup = TipiDoc::findByCodice(codice, tx);
    const std::optional<TipiDoc> tipo = co_await std::move(lookup);
    if (!tipo)
        co_return false;
    tipoDocDescrizione = copied(tipo->descrizione);
    keyProg = tipo->keyProg;
    flagLordo = tipo->flagLordo;
    flagExtra = tipo->flagExtra;
    flagTrasporto = tipo->flagTrasporto;
    codiceIVA = tipo->codiceIVA;
    flagPrimanota = tipo->flagPrimanota;
    auto recalc = _recalcSerie(codice, tx);
    const QString serie = co_await std::move(recalc);
    auto changing = changeSerie(serie, false, tx);
    // The same series still shows the type's counter.
    if (!co_await std::move(changing))
        co_await recalcProgressivo(tx);
    auto reason = changeCausaleMag(tipo->causaleMag, tx);
    co_await std::move(reason);
    co_return true;
}

void DocT::_checkIvaSpese() {
    const auto params = Params::current();
    // Supplies the default settings when no parameters are current, and has to outlive the
    // reference taken to it below.
    const Params none;
    const Params& p = params ? *params : none;
    // The supplier settings apply only to supplier documents; anything else, including a header
    // still without a party, takes the customer ones.
    ivaSpeseI = useFornitore() ? p.ivaSpeseI_F : p.ivaSpeseI_C;
    ivaSpeseT = useFornitore() ? p.ivaSpeseT_F : p.ivaSpeseT_C;
    ivaSpeseV = useFornitore() ? p.ivaSpeseV_F : p.ivaSpeseV_C;
    // A VAT code for the whole document covers the three expenses as well.
    if (StringUtils::isNotEmpty(codiceIVA))
        ivaSpeseI = ivaSpeseT = ivaSpeseV = codiceIVA;
}

// Saves a row together with its header. On the first row the header is new, so the callback links
// the row only once the header has its id.
QCoro::Task<bool> DocT::postRow(DocR& row) {
    // The error is kept and handled after the try block because C++ does not allow co_await inside
    // a catch handler, and the stored header has to be read before the error goes on.
    std::exception_ptr stale;
    try {
        auto posting =
            postWithHeader(*this, row, id < 1, [](const DocT& doc, DocR& linked) { linked.idDoc = doc.id; });
        co_await std::move(posting);
    } catch (const StaleRecordError&) {
        stale = std::current_exception();
    }
    // A document confirmed meanwhile takes no row: the header is as stored.
    if (stale) {
        auto reading = takeStored();
        co_await std::move(reading);
        std::rethrow_exception(stale);
    }
    co_return true;
}

QString DocT::destMerceDescrizioneEx() const {
    return descrizioneEx(haveDestMerce(), destMerceDescrizione, formattedDestinazioneMerceIndirizzo());
}

QString DocT::destDiversaDescrizioneEx() const {
    return descrizioneEx(haveDestDiversa(), destDiversaDescrizione, formattedDestinazioneDiversaIndirizzo());
}

QString DocT::formattedDestinazioneMerceIndirizzo() const {
    return DecimalsManager::fmtIndirizzo(destMerceIndirizzo, destMerceCAP, destMerceComune,
                                         destMerceProvincia, true);
}

QString DocT::formattedDestinazioneDiversaIndirizzo() const {
    return DecimalsManager::fmtIndirizzo(destDiversaIndirizzo, destDiversaCAP, destDiversaComune,
                                         destDiversaProvincia, true);
}

// Identifies the counter by class, year and series; class "AB", year 2024 and series "A" give
// Documenti\'AB'\'2024'\'A' with the series padded to ten characters. Changing format or padding
// would point to different counters and restart the numbering.
QString DocT::_keyProgr() const {
    const auto part = [](const QString& value) {
        return QStringLiteral("\\'") + value + QLatin1Char('\'');
    };
    return QStringLiteral("Documenti") + part(StringUtils::padRight(keyProg, 2)) +
           part(dataDoc ? QString::number(dataDoc->year()) : QString()) +
           part(StringUtils::padRight(serieDoc, 10));
}

// Leaves the number alone when numbering is not automatic. Without update the number is only
// worked out for display, and further drafts may show the same one; confirmIn passes update to
// really take it. With force the present number is ignored.
QCoro::Task<> DocT::recalcProgressivo(DbExecutor* executor, bool force, bool update) {
    if (!hasProgressivoAuto())
        co_return;
    DbExecutor& db = LookupQueries::executor(executor);
    const QString chiave = _keyProgr();
    auto calc = Progressivi::calc(chiave, db, force ? 0 : qint64(numeroDoc), false, update);
    numeroDoc = double(co_await std::move(calc));
    if (!update)
        co_return;
    const qint64 highest = _findMaxNumeroDoc(db, dataDoc, serieDoc, keyProg);
    // Guards against a counter that has fallen behind the stored documents: if it gives 7 while 9
    // exists, it is asked again starting from 9. Equality is accepted because this document's own
    // draft may already be stored with that highest number.
    if (numeroDoc < highest) {
        auto past = Progressivi::calc(chiave, db, highest, true, true);
        numeroDoc = double(co_await std::move(past));
    }
}

// Counts drafts too, and the calling document itself if stored. Without a date the year is NULL,
// which matches nothing in SQL, and an empty maximum is returned as 0.
qint64 DocT::_findMaxNumeroDoc(DbExecutor& db, const std::optional<OVDateTime>& data, const QString& serie,
                               const QString& keyProg) {
    const QVariant highest =
        db.selectValue(QStringLiteral("SELECT MAX(numeroDoc) FROM DocT WHERE keyProg = ? AND yearDoc = ? AND "
                                      "serieDoc = ?"),
                       {StringUtils::padRight(keyProg, 2), data ? QVariant(data->year()) : QVariant(),
                        StringUtils::padRight(serie, 10)})
            .value_or(QVariant());
    return highest.isNull() ? 0 : qint64(highest.toDouble());
}

QCoro::Task<QString> DocT::_recalcSerie(QString tipo, DbExecutor* tx) const {
    auto lookup = TipiDocSerie::findByTipoDoc(std::move(tipo), sede, postazione, tx);
    const std::optional<TipiDocSerie> found = co_await std::move(lookup);
    co_return StringUtils::padRight(found ? found->serie : QString(), 10);
}

// Compares the padded forms, so "A" equals a stored "A" followed by blanks. The series is set
// before the number is recalculated because the counter's key includes it. changeTipoDoc uses the
// false result to know that the number has not been recalculated yet.
QCoro::Task<bool> DocT::changeSerie(QString serie, bool forceRecalcProgressivo, DbExecutor* tx) {
    const QString padded = StringUtils::padRight(serie, 10);
    if (padded == serieDoc)
        co_return false;
    serieDoc = padded;
    co_await recalcProgressivo(tx, forceRecalcProgressivo);
    co_return true;
}

// Accepts whatever is typed; checkNumeroDoc checks the number when the document is confirmed.
bool DocT::changeNumero(double numero) {
    if (numero == numeroDoc)
        return false;
    numeroDoc = numero;
    return true;
}

// Prepares a header in memory without saving it. The expense VAT codes are set after the type,
// which may bring a VAT code of its own, and the warehouse in use is preferred to the default one.
QCoro::Task<DocT> DocT::createNew(std::optional<QString> tipo) {
    DocT doc;
    if (tipo) {
        auto changing = doc.changeTipoDoc(*tipo);
        co_await std::move(changing);
    }
    if (const auto params = Params::current()) {
        doc.agente = params->agente;
        doc.magazzino = params->currentMagazzino.isNull() ? params->magazzinoDef : params->currentMagazzino;
    }
    doc._checkIvaSpese();
    doc.creatingNew = true;
    co_return doc;
}

// Looks at the stored row for the draft state and at this object for the rest, so a document being
// confirmed, already flagged in memory, still passes as long as its row is a draft. A draft may be
// incomplete: the full checks run only when confirming.
QCoro::Task<> DocT::validate(DbExecutor& db) {
    if (!isNew())
        requireDraft(db);
    if (flagConfermato)
        co_await internalValidate(db);
}

void DocT::requireDraft(DbExecutor& tx) const {
    UploadState::requireDraft(tx, docTTable, SqlFragment(QStringLiteral("id = ?"), {id}),
                              QStringLiteral("flagConfermato = 0"), alreadyConfirmed);
}

// If the header has been deleted meanwhile there is nothing to take, and this object stays as it
// is.
QCoro::Task<> DocT::takeStored() {
    auto reading = findById(id);
    const std::optional<DocT> stored = co_await std::move(reading);
    if (stored)
        copyFrom(*stored);
}

QCoro::Task<> DocT::internalValidate(DbExecutor& db) {
    auto requiring = Pagamenti::readRequireBanca(pagamento, &db);
    if (co_await std::move(requiring)) {
        if (StringUtils::isEmpty(banca))
            throw BancaObbligatoriaError();
        const std::optional<Pagamenti> payment = co_await pagamentoModel(&db);
        const QString tipo = payment ? payment->tipo : QString();
        // Some payments also need the bank to have its cassa filled: type "BO" for customers, and
        // "RB", "TR" or "RI" for suppliers. Both the payment and the bank are read through the
        // same executor, within the save.
        const bool needsCassa = (useCliente() && tipo == QLatin1String("BO")) ||
                                (useFornitore() && QStringList{"RB", "TR", "RI"}.contains(tipo));
        if (needsCassa) {
            const std::optional<Banche> bank = co_await bancaModel(&db);
            if (bank && StringUtils::isEmpty(bank->cassa))
                throw BancaCassaObbligatoriaError();
        }
    }
    if (cnt < 1)
        throw UserMessage(QStringLiteral("Ci deve essere almeno una riga"));
    // Rows are read oldest first so that the row number in the message counts from the first row
    // entered.
    checkFiniteAmounts(fetchRows(db, false));
    // Follows the check for finite amounts because a NaN residue is not below zero and would pass
    // here.
    if (flagPrimanota && residuo < 0)
        throw UserMessage(QStringLiteral("Impossibile confermare con residuo negativo"));
}

void DocT::checkFiniteAmounts(const QList<DocR>& rows) const {
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const DocR& row = rows[index];
        if (!row.haveFiniteAmounts())
            throw UserMessage(QStringLiteral("Riga %1 (%2): importo non valido")
                                  .arg(index + 1)
                                  .arg(StringUtils::ifEmpty(row.descrizione, row.articolo)));
    }
    // Checked apart from the rows, since finite rows can still add up to an infinite total and the
    // payments and expenses belong to no row.
    const double totals[] = {imponibile, imposta,     totaleDoc,    totaleQta,      acconto,   abbuono,
                             residuo,    scontoPiede, speseIncasso, speseTrasporto, speseVarie};
    if (!std::all_of(std::begin(totals), std::end(totals), [](double value) { return std::isfinite(value); }))
        throw UserMessage(QStringLiteral("Totale documento non valido"));
}

// The guid is created once and kept by later saves, while shift and totals are refreshed at each
// one. Totals are read through the given executor, so they include rows changed in the same
// transaction.
QCoro::Task<bool> DocT::beforeSave(bool isNew, DbExecutor& db) {
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    if (StringUtils::isEmpty(guid))
        guid = StringUtils::newGUID();
    turno = co_await Turni::currentOrNewId(db);
    recalcAll(db);
    co_return true;
}

// Fetched rows are stored first, because the ledger, due dates and summary are built from the
// document's id alone and so need its rows in the database. A draft gets ledger movements only;
// due dates and summary wait for confirmation.
QCoro::Task<> DocT::afterSave(DbExecutor& db) {
    if (fetchedRows)
        co_await postFetchedRows(db);
    co_await MovArt::createFromDoc(id, db);
    if (flagConfermato) {
        co_await Scadenze::createFromDoc(id, db);
        co_await Sommario::createFromDoc(id, db);
        // Once its document is confirmed the verification leaves the device.
        co_await VerificheDoc::deleteLinkedToDoc(id, db);
    }
    co_await VerificheDoc::updateFromDoc(this, db);
}

QCoro::Task<> DocT::postFetchedRows(DbExecutor& db) {
    QList<DocR> rows = *fetchedRows;
    // Cleared before the rows are saved so that a later save does not store them twice, and
    // fetchRows reads the database from now on.
    fetchedRows.reset();
    for (DocR& row : rows) {
        // The id from the server is dropped so that each row is inserted as a new one under this
        // header instead of updating an unrelated local row.
        row.id = -1;
        row.idDoc = id;
        co_await row.save(&db);
    }
    // The totals of beforeSave were worked out before these rows were stored, so they are done
    // again. The header is written with dbUpdate because a full save would run these hooks once
    // more.
    recalcAll(db);
    co_await dbUpdate(db);
}

QCoro::Task<bool> DocT::beforeDelete(DbExecutor& db) {
    if (!co_await BaseModel::beforeDelete(db))
        co_return false;
    co_await MovArt::deleteFromDoc(id, db);
    co_await Sommario::deleteFromDoc(id, db);
    co_await Scadenze::deleteFromDoc(id, db);
    co_return true;
}

// The number is given back only now that the row is gone; earlier, the search for the highest
// number would find this very document and keep the number taken.
QCoro::Task<> DocT::afterDelete(DbExecutor& db) {
    co_await recuperaProgressivo(db, numeroDoc);
}

// Gives back only the last number taken. If 7 is deleted, the next would be 8 and no other stored
// document reaches 7, the counter returns to 6 and 7 is used again. If the next is already 9, or
// another document holds 7, the gap stays and the result is false.
QCoro::Task<bool> DocT::recuperaProgressivo(DbExecutor& tx, double numero) {
    if (!hasProgressivoAuto() || numero < 1)
        co_return false;
    const QString chiave = _keyProgr();
    auto reading = Progressivi::calc(chiave, tx);
    const qint64 next = co_await std::move(reading);
    // Another document may hold the same number (a draft shows the next number too).
    if (qint64(numero) != next - 1 || _findMaxNumeroDoc(tx, dataDoc, serieDoc, keyProg) >= qint64(numero))
        co_return false;
    auto giving = Progressivi::forceUpdate(tx, chiave, qint64(numero) - 1);
    co_await std::move(giving);
    co_return true;
}

// A positive number is required in any case; the comparison with other documents is skipped for
// class "@@" and, unless the parameters ask for it, for extra documents. The other document is
// read through the same transaction only to name it in the message.
QCoro::Task<> DocT::checkNumeroDoc(DbExecutor& tx) {
    if (!(numeroDoc > 0))
        throw UserMessage(QStringLiteral("Numero documento non specificato o non valido"));
    if (keyProg == QLatin1String("@@"))
        co_return;
    const auto params = Params::current();
    if (flagExtra && !(params && params->documentiCheckNumExtra))
        co_return;
    const SqlFragment where = numeroConflictWhere(*this);
    const auto conflict = tx.selectFirst(QStringLiteral("SELECT A.id FROM DocT A WHERE ") + where.text() +
                                             QStringLiteral(" LIMIT 1"),
                                         where.values());
    if (!conflict)
        co_return;
    const qint64 otherId = conflict->value(QStringLiteral("id")).toLongLong();
    const std::optional<DocT> other = co_await findById(otherId, &tx);
    if (!other)
        throw UserMessage(QStringLiteral("Conflitto numerazione con altri documenti"));
    throw UserMessage(QStringLiteral("Conflitto numerazione con il documento:\n") + other->descrizione());
}

// Runs in one transaction, so that number, header and dependent records are stored together or not
// at all. An already confirmed document returns true with nothing done. Since a rollback does not
// touch this object, the clone map taken first is what brings its fields back.
QCoro::Task<bool> DocT::confirm() {
    if (flagConfermato)
        co_return true;
    const QVariantMap before = toMap(false, true);
    const auto db = OVMDatabase::dbEx();
    std::exception_ptr failure;
    bool stale = false;
    try {
        auto transaction = co_await db->transaction();
        co_await confirmIn(*transaction);
        transaction->commit();
    } catch (const StaleRecordError&) {
        failure = std::current_exception();
        stale = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Number, state, guid, shift and a new header's id are those of before the rolled back attempt;
        // a document found confirmed meanwhile is as stored.
        updateFromJson(before, false, true);
        if (stale) {
            auto reading = takeStored();
            co_await std::move(reading);
        }
        std::rethrow_exception(failure);
    }
    co_return true;
}

QCoro::Task<> DocT::confirmIn(DbExecutor& tx) {
    // Before a number is taken for it.
    if (!isNew())
        requireDraft(tx);
    const auto params = Params::current();
    // With this right set the document takes the moment of confirmation as its date. It comes
    // before numbering because the counter depends on the year and the conflict check on the day.
    if (params && params->rights.documenti_lockdateedit)
        changeData(OVDateTime::now());
    co_await recalcProgressivo(&tx, false, true);
    co_await checkNumeroDoc(tx);
    // Set before saving because the save depends on it: validate runs the full checks, and
    // afterSave creates due dates and summary, only for a confirmed document. The upload state
    // puts it in the queue in the same write.
    flagConfermato = true;
    flagInviato = UploadState::daInviare;
    co_await save(&tx);
}

// A missing or confirmed document is left alone without an error. Deletion goes through remove so
// that the hooks clear the dependent records and give the number back.
QCoro::Task<> DocT::deleteById(qint64 id, DbExecutor& tx) {
    std::optional<DocT> doc = co_await findById(id, &tx);
    if (doc && !doc->flagConfermato)
        co_await doc->remove(&tx);
}

// Confirms when asked; otherwise saves a draft that has rows and removes one that has none. An
// already confirmed document is not written again, yet still counts as success and fires the
// event. Errors end in a dialog and false, so the caller does not have to catch them.
QCoro::Task<bool> DocT::saveFromUI(ViewContext& context, bool confirmDoc) {
    if (isRemoteFetched())
        co_return false;
    const bool wasNew = creatingNew;
    const QVariantMap before = toMap(false, true);
    bool deleted = false;
    std::optional<QString> failure;
    bool stale = false;
    try {
        if (confirmDoc) {
            co_await confirm();
        } else if (!flagConfermato && cnt != 0) {
            co_await save();
        } else if (!flagConfermato) {
            auto removing = UploadState::removeDraft(*this);
            co_await std::move(removing);
            deleted = true;
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        stale = dynamic_cast<const StaleRecordError*>(&e) != nullptr;
    }
    if (failure) {
        updateFromJson(before, false, true);
        // confirm has already taken the stored header in this case, but restoring the earlier copy
        // just above has undone that, so it is read again.
        if (stale) {
            auto reading = takeStored();
            co_await std::move(reading);
        }
        auto showing = context.errorDialog(*failure);
        co_await std::move(showing);
        co_return false;
    }
    // Printing comes after the commit and its result is not used: a printer failure must neither
    // undo the confirmation nor hold back the event below.
    if (!deleted && confirmDoc && PrefManager::usePrinter(isScontrino()))
        co_await printAfterConfirm(context, id);
    EventBus::instance().fire(ChangedDocEvent(id, deleted, wasNew, false));
    co_return true;
}

QCoro::Task<bool> DocT::printAfterConfirm(ViewContext& context, qint64 id) {
    std::optional<QString> failure;
    try {
        // The await inside the try is what lets the handler catch a printing error; returning the
        // task unawaited would let it escape.
        co_return co_await printDocumento(context, id);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The document is confirmed all the same: the failure is only shown.
    auto showing = context.errorDialog(*failure);
    co_await std::move(showing);
    co_return false;
}

// Turns the loaded document into a new draft of this device. The old guid must be saved as the
// source before a new one replaces it, and the id of -1 makes the next save an insert. Number and
// date are left as they were.
void DocT::forceAsNew() {
    id = -1;
    sourceGuid = StringUtils::nullIfEmpty(guid);
    guid = StringUtils::newGUID();
    creatingNew = true;
    flagConfermato = false;
    flagInviato = UploadState::nonInCoda;
    takeDevice();
}

// Prints what is stored, not what is being edited. Header, rows and VAT summary are read in one
// transaction so that they agree with each other, with the rows oldest first. A missing document
// gives false.
QCoro::Task<bool> DocT::printDocumento(ViewContext& context, qint64 id) {
    const auto db = OVMDatabase::dbEx();
    std::optional<DocT> doc;
    QList<DocR> rows;
    QList<RiepilogoIVA> riepilogo;
    {
        auto transaction = co_await db->transaction();
        doc = co_await findById(id, transaction.get());
        if (doc) {
            rows = doc->fetchRows(*transaction, false);
            riepilogo = TotaliDoc(*transaction).riepiloghiIVA(*doc);
        }
        // Closed before printing, so that the transaction is not held open while the user or the
        // printer takes time.
        transaction->commit();
    }
    if (!doc)
        co_return false;
    // Receipts go to their own printer and are printed without the VAT summary.
    if (doc->isScontrino()) {
        auto printing = RecordPrints::scontrino(context, PrefManager::printerScontrini(), *doc, rows);
        co_return co_await std::move(printing);
    }
    auto printing = RecordPrints::documento(context, PrefManager::printer(), *doc, rows, riepilogo);
    co_return co_await std::move(printing);
}
