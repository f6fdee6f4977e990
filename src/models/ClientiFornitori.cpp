/*
 * Reads, stores, copies and sends customer and supplier records, and derives display texts and
 * remaining credit from them. The key holds the party's kind and code; most other fields pass
 * between members and maps through name-and-member tables shared by toMap and updateFromJson.
 * Codes that carry a description go through one template, which looks the code up and sets both
 * members together. Sending chains the server call, the reading of its answer, fresh lookups and
 * two saves in one transaction. Balances are recomputed straight in the database and announced on
 * the event bus.
 */
#include "models/ClientiFornitori.h"

#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"
#include "core/Nullable.h"
#include "core/StringUtils.h"
#include "core/VariantKind.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Banche.h"
#include "models/CategorieCF.h"
#include "models/ClientiFornitoriFilter.h"
#include "models/CodiciIVA.h"
#include "models/Listini.h"
#include "models/Pagamenti.h"
#include "models/ZoneCF.h"

#include <array>
#include <cmath>

namespace {
const QString clientiFornitoriTable = QStringLiteral("ClientiFornitori");

// The party row with the descriptions of its coded fields.
const QString listSelect =
    QStringLiteral("SELECT A.*, P.descrizione AS pagamentoDescrizione, B.descrizione AS bancaDescrizione, "
                   "L.descrizione AS listinoDescrizione, C.descrizione AS categoriaDescrizione, "
                   "Z.descrizione AS zonaDescrizione, I.descrizione AS codiceIVADescrizione "
                   "FROM ClientiFornitori A "
                   "LEFT OUTER JOIN Pagamenti P ON P.codice = A.pagamento "
                   "LEFT OUTER JOIN Banche B ON B.codice = A.banca "
                   "LEFT OUTER JOIN Listini L ON L.codice = A.listino "
                   "LEFT OUTER JOIN Categorie_CF C ON C.codice = A.categoria "
                   "LEFT OUTER JOIN Zone_CF Z ON Z.codice = A.zona "
                   "LEFT OUTER JOIN CodiciIVA I ON I.codice = A.codiceIVA");

using ClientiTextField = std::pair<const char*, QString ClientiFornitori::*>;

// Texts kept as they come (null when missing).
const std::array<ClientiTextField, 18> plainTexts = {{
    {"ragSociale", &ClientiFornitori::ragSociale},
    {"ragSociale2", &ClientiFornitori::ragSociale2},
    {"codStrutturato", &ClientiFornitori::codStrutturato},
    {"indirizzo", &ClientiFornitori::indirizzo},
    {"cap", &ClientiFornitori::cap},
    {"comune", &ClientiFornitori::comune},
    {"provincia", &ClientiFornitori::provincia},
    {"telefono", &ClientiFornitori::telefono},
    {"cellulare", &ClientiFornitori::cellulare},
    {"fax", &ClientiFornitori::fax},
    {"eMail", &ClientiFornitori::eMail},
    {"sitoWeb", &ClientiFornitori::sitoWeb},
    {"codiceFisc", &ClientiFornitori::codiceFisc},
    {"partitaIVA", &ClientiFornitori::partitaIVA},
    {"fasciaSconto", &ClientiFornitori::fasciaSconto},
    {"listino", &ClientiFornitori::listino},
    {"note", &ClientiFornitori::note},
    {"info", &ClientiFornitori::info},
}};

// Codes written as null when empty.
const std::array<ClientiTextField, 6> codes = {{
    {"categoria", &ClientiFornitori::categoria},
    {"zona", &ClientiFornitori::zona},
    {"pagamento", &ClientiFornitori::pagamento},
    {"codiceIVA", &ClientiFornitori::codiceIVA},
    {"banca", &ClientiFornitori::banca},
    {"agente", &ClientiFornitori::agente},
}};

using ClientiFlagField = std::pair<const char*, bool ClientiFornitori::*>;

// These four are decoded with 0 as the second argument; `enabled` stays out of the table because
// it is decoded with -1.
const std::array<ClientiFlagField, 4> flags = {{
    {"deleted", &ClientiFornitori::deleted},
    {"flagAgente", &ClientiFornitori::flagAgente},
    {"flagStampaPrezziDT", &ClientiFornitori::flagStampaPrezziDT},
    {"locked", &ClientiFornitori::locked},
}};

using ClientiRealField = std::pair<const char*, double ClientiFornitori::*>;

// Reals read with 0 when missing (`fido` is read but never written).
const std::array<ClientiRealField, 7> amounts = {{
    {"saldo", &ClientiFornitori::saldo},
    {"saldoExtra", &ClientiFornitori::saldoExtra},
    {"saldoPrev", &ClientiFornitori::saldoPrev},
    {"saldoPrevExtra", &ClientiFornitori::saldoPrevExtra},
    {"sconto1", &ClientiFornitori::sconto1},
    {"sconto2", &ClientiFornitori::sconto2},
    {"sconto3", &ClientiFornitori::sconto3},
}};

// The names match the aliases of the joined columns in listSelect. They are written only for a
// clone, since they belong to other tables.
const std::array<ClientiTextField, 6> descriptions = {{
    {"pagamentoDescrizione", &ClientiFornitori::pagamentoDescrizione},
    {"bancaDescrizione", &ClientiFornitori::bancaDescrizione},
    {"listinoDescrizione", &ClientiFornitori::listinoDescrizione},
    {"categoriaDescrizione", &ClientiFornitori::categoriaDescrizione},
    {"zonaDescrizione", &ClientiFornitori::zonaDescrizione},
    {"codiceIVADescrizione", &ClientiFornitori::codiceIVADescrizione},
}};

QVariant codeOrNull(const QString& code) {
    return nullable(StringUtils::nullIfEmpty(code));
}

// Throws for anything but text, because QVariant::toString would quietly turn a number such as 12
// into the key "12".
QString requireText(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    if (VariantKind::of(value) != VariantKind::Text)
        throw JsonTypeError(key, QStringLiteral("testo"), QString::fromLatin1(value.typeName()));
    return value.toString();
}

// Qt tells a null text from an empty one; this keeps descriptions and joined texts on the empty
// side.
QString emptyIfNull(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

ClientiFornitori::ClientiFornitori(QString fullKey) : fullKey(std::move(fullKey)) {}

// The key is checked before the record exists. The rest is read in database form, with `flagNew`
// and the descriptions.
ClientiFornitori ClientiFornitori::fromJson(const QVariantMap& map) {
    ClientiFornitori record(requireText(map, QStringLiteral("fullKey")));
    record.updateFromJson(map);
    return record;
}

// `flagCF` and `codice` are derived from the key, so the stored columns can't disagree with it;
// rebuildSaldi later finds the row by those two columns.
QVariantMap ClientiFornitori::toMap(bool forApi, bool forClone) const {
    QVariantMap map = {
        {QStringLiteral("fullKey"), fullKey},
        {QStringLiteral("flagCF"), flagCF()},
        {QStringLiteral("codice"), codice()},
        {QStringLiteral("nazioneIVA"), nullable(nazioneIVA)},
        {QStringLiteral("enabled"), BoolUtils::encode(enabled, false, forApi, forClone)},
        {QStringLiteral("flagNew"), BoolUtils::encode(flagNew, false, forApi, forClone)},
        {QStringLiteral("geoLatitude"), geoLatitude},
        {QStringLiteral("geoLongitude"), geoLongitude},
        {QStringLiteral("fe_Tipo"), nullable(fe_Tipo)},
        {QStringLiteral("fe_CodiceSDI"), nullable(fe_CodiceSDI)},
        {QStringLiteral("fe_PEC"), nullable(fe_PEC)},
        {QStringLiteral("giorniInvenduto"), giorniInvenduto},
        {QStringLiteral("tipoAnagrafica"), StringUtils::ifEmpty(tipoAnagrafica, QStringLiteral("N"))},
        {QStringLiteral("lockedMessage"), nullable(lockedMessage)},
    };
    for (const auto& [name, field] : plainTexts)
        map.insert(key(name), nullable(this->*field));
    for (const auto& [name, field] : codes)
        map.insert(key(name), codeOrNull(this->*field));
    for (const auto& [name, field] : flags)
        map.insert(key(name), BoolUtils::encode(this->*field, false, forApi, forClone));
    for (const auto& [name, field] : amounts)
        map.insert(key(name), this->*field);
    // A map for the database or the server leaves the descriptions out; copyFrom asks for a clone
    // map to carry them over.
    if (forClone)
        for (const auto& [name, field] : descriptions)
            map.insert(key(name), this->*field);
    return map;
}

// Replaces the record and does not merge: a mapped field whose key is missing falls back to its
// default. The exceptions are `fullKey`, and in API mode `flagNew` and the descriptions, which
// keep their values.
void ClientiFornitori::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    if (map.contains(QStringLiteral("fullKey")))
        fullKey = requireText(map, QStringLiteral("fullKey"));
    // The server's answer doesn't decide whether the party is new here. A party sent for the first
    // time is thus still new when store saves it.
    if (!forApi)
        flagNew = BoolUtils::decode(map.value(QStringLiteral("flagNew")), 0, forApi, forClone);
    for (const auto& [name, field] : plainTexts)
        this->*field = json.toNStr(key(name));
    for (const auto& [name, field] : codes)
        this->*field = json.toNStr(key(name));
    for (const auto& [name, field] : flags)
        this->*field = BoolUtils::decode(map.value(key(name)), 0, forApi, forClone);
    enabled = BoolUtils::decode(map.value(QStringLiteral("enabled")), -1, forApi, forClone);
    // 999 lies outside both ranges that haveValidGeo accepts, so a missing position isn't taken
    // for the real point 0, 0.
    geoLatitude = json.toDouble(QStringLiteral("geoLatitude"), 999);
    geoLongitude = json.toDouble(QStringLiteral("geoLongitude"), 999);
    for (const auto& [name, field] : amounts)
        this->*field = json.toDouble(key(name));
    fido = json.toDouble(QStringLiteral("fido"));
    nazioneIVA = StringUtils::ifEmpty(json.toNStr(QStringLiteral("nazioneIVA")), QStringLiteral("IT"));
    fe_Tipo = StringUtils::ifEmpty(json.toNStr(QStringLiteral("fe_Tipo")), QStringLiteral("N"));
    fe_CodiceSDI = json.toStr(QStringLiteral("fe_CodiceSDI"));
    fe_PEC = json.toStr(QStringLiteral("fe_PEC"));
    giorniInvenduto = json.toInt(QStringLiteral("giorniInvenduto"));
    tipoAnagrafica = StringUtils::ifEmpty(json.toNStr(QStringLiteral("tipoAnagrafica")), QStringLiteral("N"));
    // Needs `locked`, which the loop over the flags has just set. An unlocked party drops any
    // message the map brings.
    lockedMessage = locked ? json.toNStr(QStringLiteral("lockedMessage")) : QString();
    // In API mode the old descriptions stay until updateFromJsonVolatile looks them up again.
    if (forApi)
        return;
    for (const auto& [name, field] : descriptions)
        this->*field = json.toStr(key(name));
}

// Run after updateFromJson, which has already stored the same codes. Without `force`, `change`
// would find them equal and return before refreshing the descriptions. A code that the lookup
// doesn't find is cleared.
QCoro::Task<> ClientiFornitori::updateFromJsonVolatile(QVariantMap map) {
    const JsonExtension json(map);
    co_await changePagamento(json.toNStr(QStringLiteral("pagamento")), true);
    co_await changeBanca(json.toNStr(QStringLiteral("banca")), true);
    co_await changeListino(json.toNStr(QStringLiteral("listino")), true);
    co_await changeCategoria(json.toNStr(QStringLiteral("categoria")), true);
    co_await changeZona(json.toNStr(QStringLiteral("zona")), true);
}

// The source is taken by value, so it stays alive while the lookups suspend this coroutine,
// whatever the caller does with its own record.
QCoro::Task<> ClientiFornitori::copyFrom(ClientiFornitori other) {
    const QVariantMap map = other.toMap(false, true);
    updateFromJson(map, false, true);
    // The credit limit is in no map the record writes; a copy without it would read as unlimited credit.
    fido = other.fido;
    co_await updateFromJsonVolatile(map);
}

// The copy of a new party starts from createNew, which throws when no parameters are loaded; a
// stored one starts from its key alone. In both cases copyFrom then overwrites the mapped fields,
// the key included.
QCoro::Task<ClientiFornitori> ClientiFornitori::clone() const {
    ClientiFornitori copy(fullKey);
    if (flagNew)
        copy = co_await createNew(flagCF());
    co_await copy.copyFrom(*this);
    co_return copy;
}

// A refusal, or an answer without data, returns at once and leaves the record untouched. If
// reading or storing the answer throws, the caller gets an error result and not the exception,
// though the members may already hold the server's values.
QCoro::Task<ApiModelResult> ClientiFornitori::send() {
    auto sending = OrvanePlusApi::clienteFornitoreSend(toMap(true));
    ApiModelResult result = co_await std::move(sending);
    if (!result.result || !result.data)
        co_return result;
    std::exception_ptr failure;
    try {
        // Read in API mode, which keeps `flagNew` for the saves below.
        updateFromJson(*result.data, true);
        // The codes may have changed on the server, so their descriptions are looked up before the
        // record is stored.
        auto descriptions = updateFromJsonVolatile(*result.data);
        co_await std::move(descriptions);
        auto storing = store();
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return ApiModelResult(ApiCommandResult::fromError(failure));
    co_return result;
}

QCoro::Task<> ClientiFornitori::store() {
    const auto db = OVMDatabase::dbEx();
    auto beginning = db->transaction();
    const auto transaction = co_await std::move(beginning);
    // A new party's first save writes it as new and clears the flag; the second writes it as stored. One
    // transaction, so that no reader ever finds the party stored as new.
    auto inserting = save(transaction.get());
    co_await std::move(inserting);
    auto updating = save(transaction.get());
    co_await std::move(updating);
    // Reached only when both saves went through without an exception.
    transaction->commit();
}

// Sets a code and its description as a pair. An unforced call with the current code returns false
// and reads nothing. Otherwise the result tells whether the lookup found a record: going from "A1"
// to an unknown "ZZ" leaves the code null, the description empty and the result false. False
// therefore means either unchanged or cleared.
template <typename Lookup>
QCoro::Task<bool> ClientiFornitori::change(QString ClientiFornitori::*code,
                                           QString ClientiFornitori::*descrizione, QString newCode,
                                           bool force) {
    const QString current = this->*code;
    // QString's `==` treats null and empty as equal, so nullness is compared separately.
    if (!force && newCode.isNull() == current.isNull() && newCode == current)
        co_return false;
    std::optional<Lookup> found;
    // An empty code skips the lookup and clears the pair.
    if (StringUtils::isNotEmpty(newCode))
        found = co_await Lookup::findByCodice(newCode);
    // Both members change only after the lookup has ended, so one that throws leaves the old pair
    // intact. The code is taken from the found record, not from the argument.
    this->*code = found ? found->codice : QString();
    this->*descrizione = found ? emptyIfNull(found->descrizione) : QStringLiteral("");
    co_return found.has_value();
}

// Like the similar methods after it, this only picks the lookup class and the two members;
// `change` does the work.
QCoro::Task<bool> ClientiFornitori::changeZona(QString codice, bool force) {
    return change<ZoneCF>(&ClientiFornitori::zona, &ClientiFornitori::zonaDescrizione, std::move(codice),
                          force);
}

QCoro::Task<bool> ClientiFornitori::changeCategoria(QString codice, bool force) {
    return change<CategorieCF>(&ClientiFornitori::categoria, &ClientiFornitori::categoriaDescrizione,
                               std::move(codice), force);
}

QCoro::Task<bool> ClientiFornitori::changeListino(QString codice, bool force) {
    return change<Listini>(&ClientiFornitori::listino, &ClientiFornitori::listinoDescrizione,
                           std::move(codice), force);
}

QCoro::Task<bool> ClientiFornitori::changeBanca(QString codice, bool force) {
    return change<Banche>(&ClientiFornitori::banca, &ClientiFornitori::bancaDescrizione, std::move(codice),
                          force);
}

QCoro::Task<bool> ClientiFornitori::changePagamento(QString codice, bool force) {
    return change<Pagamenti>(&ClientiFornitori::pagamento, &ClientiFornitori::pagamentoDescrizione,
                             std::move(codice), force);
}

// Has no `force`, so passing the current code never refreshes the description.
QCoro::Task<bool> ClientiFornitori::changeCodiceIVA(QString codice) {
    return change<CodiciIVA>(&ClientiFornitori::codiceIVA, &ClientiFornitori::codiceIVADescrizione,
                             std::move(codice), false);
}

// The map is in database form, with `flagNew` as it stands at this moment and without
// descriptions.
QCoro::Task<std::optional<qint64>> ClientiFornitori::dbInsert(DbExecutor& db) {
    co_return db.insertRow(clientiFornitoriTable, toMap());
}

// The row is matched by the record's present key, so the key must still be the stored one for the
// update to reach it.
QCoro::Task<std::optional<qint64>> ClientiFornitori::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(clientiFornitoriTable, toMap(), QStringLiteral("fullKey = ?"), {fullKey});
}

// Clears the flag in memory only. The row just written still says new, which is why store saves a
// second time.
QCoro::Task<> ClientiFornitori::afterSave(DbExecutor& db) {
    co_await BaseModel::afterSave(db);
    flagNew = false;
}

// The first character of the key: "C00012" gives "C". An empty key gives "N".
QString ClientiFornitori::flagCF() const {
    return fullKey.isEmpty() ? QStringLiteral("N") : fullKey.left(1);
}

// The five characters after the kind: "C00012" gives "00012". A key shorter than six has no code,
// and anything past the sixth character is ignored.
QString ClientiFornitori::codice() const {
    return fullKey.size() < 6 ? QStringLiteral("") : fullKey.mid(1, 5);
}

// There are just two texts, so whatever is not a customer reads as a supplier.
QString ClientiFornitori::flagCFDescrizione() const {
    return isCliente() ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
}

// The record's own country comes first: "DE" and "123" give "DE123". Without one, "IT" is put in
// front only when `flagEstero` is "I"; otherwise the number stands alone.
QString ClientiFornitori::partitaIVAFull() const {
    if (StringUtils::isEmpty(partitaIVA))
        return QStringLiteral("");
    const QString country = flagEstero == QLatin1String("I") ? QStringLiteral("IT") : QStringLiteral("");
    return StringUtils::ifEmpty(nazioneIVA, country) + partitaIVA;
}

// With country "IT" and VAT number "123", a fiscal code "ABC" gives "P.IVA: IT123 - C.F.: ABC". A
// fiscal code "123 " is left out, since after trimming it repeats the VAT number.
QString ClientiFornitori::descrizionePIVAeCF() const {
    QStringList parts;
    if (StringUtils::isNotEmpty(partitaIVA))
        parts << QStringLiteral("P.IVA: ") + emptyIfNull(nazioneIVA) + partitaIVA;
    if (StringUtils::isNotEmpty(codiceFisc) &&
        StringUtils::trim(emptyIfNull(codiceFisc)) != StringUtils::trim(emptyIfNull(partitaIVA)))
        parts << QStringLiteral("C.F.: ") + codiceFisc;
    return parts.join(QStringLiteral(" - "));
}

QString ClientiFornitori::formattedIndirizzo(bool doppiaRiga, bool forGeo) const {
    return DecimalsManager::fmtIndirizzo(indirizzo, cap, comune, provincia, doppiaRiga, forGeo);
}

QString ClientiFornitori::formattedComune() const {
    return DecimalsManager::fmtComune(comune, provincia);
}

// The bounds are inclusive, so the poles and the 180th meridian pass. The 999 of a missing
// coordinate fails, as does NaN, for which each comparison is false.
bool ClientiFornitori::haveValidGeo() const {
    return geoLatitude >= -90 && geoLatitude <= 90 && geoLongitude >= -180 && geoLongitude <= 180;
}

// Zero days show as an empty text, not as "0".
QString ClientiFornitori::formattedGiorniInvenduto() const {
    return giorniInvenduto == 0 ? QStringLiteral("") : QString::number(giorniInvenduto);
}

// The global `showExtra` switch decides whether the rows marked extra are part of the balance
// shown.
double ClientiFornitori::saldoPrevShow() const {
    return globals().showExtra ? saldoPrevExtra : saldoPrev;
}

QString ClientiFornitori::formattedSaldoPrevisionaleShow() const {
    return DecimalsManager::fmtDG(saldoPrevShow(), true, true);
}

// Unlike formattedSaldoPrevisionaleShow, this ignores the switch and always includes the extra
// part.
QString ClientiFornitori::formattedSaldoPrevisionaleTotale() const {
    return DecimalsManager::fmtDG(saldoPrevExtra, false, true);
}

// The extra part alone: a total of 150 against 120 without extras gives 30.
QString ClientiFornitori::formattedSaldoPrevisionaleExtra() const {
    return DecimalsManager::fmtDG(saldoPrevExtra - saldoPrev, false, true);
}

// Both 0 and NaN mean no limit. A missing `fido` is read as 0, so a party without the value counts
// as unlimited.
bool ClientiFornitori::unlimitedCredit() const {
    return fido == 0 || std::isnan(fido);
}

// 0.01 is a marker, not an amount: 0 is already taken by unlimited credit.
bool ClientiFornitori::noCredit() const {
    return fido == 0.01;
}

// What is left of the limit. With a limit of 1000, `saldoExtra` 300 and `saldoPrevExtra` 450, the
// result is 700, or 550 when the parameters include the forecast balance. It goes negative once
// the limit is exceeded. The two marker values come back unchanged, because subtracting a balance
// would turn them into ordinary amounts.
double ClientiFornitori::fidoShow() const {
    if (unlimitedCredit() || noCredit())
        return fido;
    const auto params = Params::current();
    const bool includePrev = params && params->fidoIncludePrev;
    return DecimalsManager::roundDG(fido - (includePrev ? saldoPrevExtra : saldoExtra));
}

// Empty without parameters, when they don't use credit limits, or for a party that isn't a
// customer. The markers are tested before the amount is formatted, otherwise they would show as 0
// or 0.01.
QString ClientiFornitori::formattedFido() const {
    const auto params = Params::current();
    if (!params || !params->useFido() || !isCliente())
        return QStringLiteral("");
    if (unlimitedCredit())
        return QStringLiteral("Fido illimitato");
    if (noCredit())
        return QStringLiteral("Nessun fido");
    return QStringLiteral("Fido: ") + DecimalsManager::fmtDG(fidoShow(), true, true);
}

// Needs a customer, the custom mode and a structured code that begins with "KX-", such as "KX-7".
bool ClientiFornitori::isClientePellavo() const {
    return isCliente() && Params::isCustomOndraq() && StringUtils::isNotEmpty(codStrutturato) &&
           codStrutturato.startsWith(QLatin1String("KX-"));
}

// A blank key gives none without a query. The joined select fills the descriptions too, so no
// further lookups are needed.
QCoro::Task<std::optional<ClientiFornitori>> ClientiFornitori::findByFullKey(QString fullKey,
                                                                             DbExecutor* executor) {
    if (StringUtils::isEmpty(fullKey))
        co_return std::nullopt;
    DbExecutor& db = executor ? *executor : *OVMDatabase::dbEx();
    const auto row = db.selectFirst(listSelect + QStringLiteral(" WHERE A.fullKey = ?"), {fullKey});
    co_return row ? std::optional(fromJson(*row)) : std::nullopt;
}

// The filter's text follows WHERE directly, so it must always hold a condition, even for a blank
// search. It can refer to the table aliases of listSelect.
QCoro::Task<QList<ClientiFornitori>> ClientiFornitori::findModels(QString flagCF, QString searchText,
                                                                  std::optional<QVariantMap> additiveFilters,
                                                                  int limit, int offset) {
    const SqlFragment where = ClientiFornitoriFilter::where(flagCF, searchText, additiveFilters);
    const auto db = OVMDatabase::dbEx();
    const QList<QVariantMap> rows =
        db->select(listSelect + QStringLiteral(" WHERE ") + where.text() +
                       QStringLiteral(" ORDER BY A.ragSociale") + buildLimitOffset(limit, offset),
                   where.values());
    QList<ClientiFornitori> records;
    records.reserve(rows.size());
    for (const QVariantMap& row : rows)
        records << fromJson(row);
    co_return records;
}

// Throws without loaded parameters, since the defaults come from them. The record exists only in
// memory until it is saved.
QCoro::Task<ClientiFornitori> ClientiFornitori::createNew(QString flagCF) {
    const auto params = Params::current();
    if (!params)
        throw InvalidParamsException();
    // Padding the kind to six characters gives the key its full length, so flagCF and codice can
    // already split it.
    ClientiFornitori record(StringUtils::padRight(flagCF, 6));
    record.flagNew = true;
    // Only customers start with the agent of the parameters.
    if (flagCF == QLatin1String("C"))
        record.agente = params->agente;
    record.flagStampaPrezziDT = params->flagStampaPrezziDT;
    // Goes through the lookup so that the description is set as well; a default list that isn't
    // found leaves the party without one.
    co_await record.changeListino(params->listinoDef);
    co_return record;
}

std::unique_ptr<ListModelBloc<ClientiFornitori>>
ClientiFornitori::createProvider(QString flagCF, QVariantMap additiveFilters) {
    // The kind is captured by copy, since the list asks for pages long after this call has
    // returned. The lambda is no coroutine itself: findModels receives its own copies, so nothing
    // captured is used after a suspension.
    auto page = [flagCF](QString searchText, QVariantMap filters, int limit, int offset) {
        return findModels(flagCF, std::move(searchText), std::move(filters), limit, offset);
    };
    return std::make_unique<ListModelBloc<ClientiFornitori>>(page, std::move(additiveFilters));
}

// Recomputes a party's four balances from its open amounts. Take tipologia "N" rows of 100 plain
// and 40 extra, and other rows of 25 plain and 10 extra: `saldo` is 100, `saldoExtra` 140,
// `saldoPrev` 125 and `saldoPrevExtra` 175. Only rows of tipo S, P or D count.
QCoro::Task<> ClientiFornitori::rebuildSaldi(QString flagCF, QString codice, DbExecutor& executor) {
    const auto sums = executor.selectFirst(
        QStringLiteral("SELECT SUM(CASE WHEN tipologia = 'N' THEN residuo ELSE 0 END) AS saldoExtra, "
                       "SUM(residuo) AS saldoPrevExtra, "
                       "SUM(CASE WHEN tipologia = 'N' AND flagExtra = 0 THEN residuo ELSE 0 END) AS saldo, "
                       "SUM(CASE WHEN flagExtra = 0 THEN residuo ELSE 0 END) AS saldoPrev "
                       "FROM Scadenze WHERE flagCF = ? AND clienteFornitore = ? AND tipo IN ('S', 'P', 'D')"),
        {flagCF, codice});
    // SUM over no rows is null and reads as 0, so a party whose last due row is gone gets zero
    // balances and doesn't keep the old ones.
    const JsonExtension json(sums.value_or(QVariantMap()));
    QVariantMap balances;
    for (const char* name : {"saldo", "saldoExtra", "saldoPrev", "saldoPrevExtra"})
        balances.insert(key(name), DecimalsManager::roundDG(json.toDouble(key(name))));
    // Only the four balance columns are written; the rest of the row stays as it is.
    executor.updateRows(clientiFornitoriTable, balances, QStringLiteral("flagCF = ? AND codice = ?"),
                        {flagCF, codice});
    // Fired after the update, with the key joined again from its parts, "C" and "00012" giving
    // "C00012". Records already in memory are not changed here.
    eventbus().fire(ChangedClienteFornitore(flagCF + codice, false));
    co_return;
}
