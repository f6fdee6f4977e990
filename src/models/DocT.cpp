#include "models/DocT.h"

#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/Params.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/Banche.h"
#include "models/ClientiFornitori.h"
#include "models/DestDiverse.h"
#include "models/DocTSelect.h"
#include "models/LookupQueries.h"
#include "models/Pagamenti.h"
#include "models/TotaliDoc.h"
#include "models/UploadState.h"

#include <QHash>
#include <algorithm>

namespace {
const QString table = QStringLiteral("DocT");

QString key(const char* name) {
    return QString::fromLatin1(name);
}

using Text = QString DocT::*;
using Real = double DocT::*;

// Columns copied as they are stored.
const std::pair<const char*, Text> plainTexts[] = {{"guid", &DocT::guid},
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
const std::pair<const char*, Text> stockFlags[] = {{"flagEsi", &DocT::flagEsi},
                                                   {"flagDisp", &DocT::flagDisp},
                                                   {"flagOrd", &DocT::flagOrd},
                                                   {"flagImp", &DocT::flagImp}};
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

// A movement letter of the warehouse reasons; any other reads as "@" (no change).
QString tipoMovLetter(const QString& letter) {
    static const QStringList known = {"I", "O", "S", "C", "Y", "X", "R"};
    return known.contains(letter) ? letter : QStringLiteral("@");
}

QVariant optionalInt(const std::optional<qint64>& value) {
    return value ? QVariant(*value) : QVariant();
}

struct MovementLabel {
    const char* label;
    const char* joiner;
};

// Ledger movements that are described by a fixed label rather than as a document.
const QHash<QString, MovementLabel>& movementLabels() {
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

QCoro::Task<QList<DocT>> providerQuery(QString searchText, QVariantMap filters, int limit, int offset) {
    return DocT::findModels(std::move(searchText), std::move(filters), limit, offset);
}
} // namespace

DocT::DocT(qint64 newId) {
    id = newId;
    dataDoc = OVDateTime::now();
    if (const auto params = Params::current()) {
        sede = params->sede;
        puntoCassa = params->puntoCassa;
        postazione = params->postazione;
        utente = params->utente;
    }
}

DocT DocT::fromJson(const QVariantMap& map, bool forApi) {
    DocT record;
    record.updateFromJson(map, forApi);
    return record;
}

QVariantMap DocT::toMap(bool forApi, bool forClone) const {
    const auto flag = [&](bool value) {
        return BoolUtils::encode(value, false, forApi, forClone);
    };
    const auto date = [&](const std::optional<OVDateTime>& value, bool skipTime = false) {
        return OVDateUtils::encode(value, forApi, forClone, skipTime);
    };
    QVariantMap map;
    for (const auto& [name, field] : plainTexts)
        map.insert(key(name), this->*field);
    for (const auto& [name, field] : nullableTexts)
        map.insert(key(name), StringUtils::nullIfEmpty(this->*field));
    for (const auto& [name, field] : stockFlags)
        map.insert(key(name), this->*field);
    for (const auto& [name, field] : reals)
        map.insert(key(name), this->*field);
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
                {key("utente"), optionalInt(utente)},
                {key("keyProg"), StringUtils::padRight(keyProg, 2)},
                {key("spedizione"), spedizione},
                {key("flagTrasporto"), flag(flagTrasporto)},
                {key("flagExtra"), flag(flagExtra)},
                {key("giorno"), date(OVDateUtils::removeTime(dataDoc), true)},
                {key("cnt"), cnt},
                {key("yearDoc"), dataDoc ? QVariant(dataDoc->year()) : QVariant()},
                {key("turno"), turno}});
    if (forClone || !isNew())
        map.insert(key("id"), id);
    if (forClone)
        writeJoined(map);
    return map;
}

void DocT::writeJoined(QVariantMap& map) const {
    for (const auto& [name, field] : joinedTexts)
        map.insert(key(name), this->*field);
    map.insert(key("causaleMagTipoMov"), causaleMagTipoMov);
    map.insert(key("flagPrimanota"), flagPrimanota);
    map.insert(key("creatingNew"), creatingNew);
}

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
    for (const auto& [name, field] : plainTexts)
        this->*field = json.toNStr(key(name));
    for (const auto& [name, field] : nullableTexts)
        this->*field = StringUtils::nullIfEmpty(json.toNStr(key(name)));
    for (const auto& [name, field] : stockFlags)
        this->*field = StringUtils::ifEmpty(json.toStr(key(name)), QStringLiteral(" "));
    for (const auto& [name, field] : reals)
        this->*field = json.toDouble(key(name));
    serieDoc = json.toStr(key("serieDoc"));
    const QString classe = json.toNStr(key("keyProg"));
    keyProg = classe.isNull() ? QStringLiteral("  ") : classe;
    spedizione = StringUtils::ifEmpty(json.toStr(key("spedizione")), QStringLiteral("M"));
    flagInviato = json.toInt(key("flagInviato"));
    postazione = json.toInt(key("postazione"));
    utente = json.toNInt(key("utente"));
    turno = json.toInt(key("turno"));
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

void DocT::readJoined(const QVariantMap& map, bool forClone) {
    const JsonExtension json(map);
    for (const auto& [name, field] : joinedTexts)
        this->*field = json.toStr(key(name));
    causaleMagTipoMov = tipoMovLetter(json.toStr(key("causaleMagTipoMov")));
    flagPrimanota = BoolUtils::decode(map.value(key("flagPrimanota")), 0, false, forClone);
    creatingNew = BoolUtils::decode(map.value(key("creatingNew")), 0, false, forClone);
}

void DocT::copyFrom(const DocT& other) {
    updateFromJson(other.toMap(false, true), false, true);
}

void DocT::applyFetchedRows(QList<DocR> rows) {
    cnt = rows.size();
    fetchedRows = std::move(rows);
}

QCoro::Task<std::optional<qint64>> DocT::dbInsert(DbExecutor& db) {
    id = db.insertRow(table, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> DocT::dbUpdate(DbExecutor& db) {
    db.updateRows(table, toMap(), QStringLiteral("id = ?"), {id});
    co_return id;
}

QCoro::Task<qint64> DocT::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM DocT WHERE id = ?"), {id});
}

QCoro::Task<std::optional<DocT>> DocT::findById(qint64 id, DbExecutor* executor) {
    const auto row = LookupQueries::executor(executor).selectFirst(
        DocTSelect::readQuery() + QStringLiteral(" WHERE A.id = ?"), {id});
    if (!row)
        co_return std::nullopt;
    co_return fromJson(*row);
}

QCoro::Task<QList<DocT>> DocT::findModels(QString searchText, QVariantMap filters, int limit, int offset) {
    const SqlFragment where = DocTSelect::listWhere(searchText, filters);
    const QString sql = DocTSelect::readQuery() + QStringLiteral(" WHERE ") + where.text() +
                        DocTSelect::listOrder() + buildLimitOffset(limit, offset);
    QList<DocT> documents;
    for (const QVariantMap& row : OVMDatabase::dbEx()->select(sql, where.values()))
        documents << fromJson(row);
    co_return documents;
}

std::unique_ptr<ListModelBloc<DocT>> DocT::createProvider(QVariantMap additiveFilters) {
    additiveFilters.insert(QStringLiteral("stato_N"), true);
    additiveFilters.insert(QStringLiteral("stato_T"), true);
    additiveFilters.insert(QStringLiteral("stato_S"), false);
    additiveFilters.insert(QStringLiteral("flagExtra_N"), true);
    additiveFilters.insert(QStringLiteral("flagExtra_E"), globals().showExtra);
    return std::make_unique<ListModelBloc<DocT>>(&providerQuery, std::move(additiveFilters));
}

QList<DocR> DocT::fetchRows(DbExecutor& db, bool descendingSort) {
    QList<DocR> rows = fetchedRows ? *fetchedRows : DocR::findModels(db, id, descendingSort);
    cnt = rows.size();
    return rows;
}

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

void DocT::recalcResiduo() {
    residuo = DecimalsManager::roundDG(totaleDoc - acconto - abbuono);
}

void DocT::recalcAutoAcconto() {
    if (canIncassoPagamento())
        changeAcconto(residuo + acconto);
}

void DocT::changeScontoPiede(double value) {
    if (value == scontoPiede)
        return;
    scontoPiede = std::clamp(value, -100.0, 100.0);
    recalcAll(*OVMDatabase::dbEx());
}

void DocT::changeAcconto(double value) {
    if (value == acconto)
        return;
    acconto = DecimalsManager::roundDG(std::min(value, residuo + acconto));
    recalcAll(*OVMDatabase::dbEx());
}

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

QCoro::Task<bool> DocT::printPrices(std::optional<ClientiFornitori> party) const {
    if (tipoDoc != QLatin1String("DT"))
        co_return true;
    if (!party) {
        auto lookup = clienteFornitoreModel();
        party = co_await std::move(lookup);
    }
    co_return party && party->flagStampaPrezziDT;
}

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

bool DocT::canLotti() const {
    const auto params = Params::current();
    return params && params->gestioneLotti && StringUtils::isNotEmpty(flagEsi) && useCliente();
}

bool DocT::clienteFornitoreIsPellavo() const {
    return useCliente() && Params::isCustomOndraq() &&
           StringUtils::isNotEmpty(clienteFornitoreCodStrutturato) &&
           clienteFornitoreCodStrutturato.startsWith(QLatin1String("KX-"));
}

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
    if (!(numero > 0))
        return QStringLiteral("");
    QString text = (simple ? QString() : QStringLiteral(" n° ")) + QString::number(qint64(numero));
    if (StringUtils::isNotEmpty(serie))
        text += QLatin1Char('/') + StringUtils::trim(serie);
    return StringUtils::trim(text);
}

QString DocT::descrizioneSerieNumero(bool useBozza) const {
    if (useBozza && !flagConfermato)
        return QStringLiteral("*** BOZZA ***");
    return descrizioneSerieNumeroDoc(serieDoc, numeroDoc, true);
}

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
    if (!UploadState::databaseOpen())
        co_return 0;
    auto updating = UploadState::setToPending(table, id);
    const int changed = co_await std::move(updating);
    if (changed > 0)
        eventbus().fire(ChangedDocEvent(id, false, false, true));
    co_return changed;
}

QCoro::Task<> DocT::confirmSending(qint64 id, ApiCommandResult result) {
    auto updating = UploadState::recordOutcome(table, id, result.result, result.error_msg);
    if (co_await std::move(updating) > 0)
        eventbus().fire(ChangedDocEvent(id, false, false, true));
}

QCoro::Task<int> DocT::resetPending() {
    if (!UploadState::databaseOpen())
        co_return 0;
    auto updating = UploadState::resetPending(table);
    co_return co_await std::move(updating);
}
