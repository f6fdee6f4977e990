/*
 * Reads, writes, edits and prices articles. The field tables at the top drive toMap and the
 * readers alike, so both sides use the same key for a field. The change methods look a code up and
 * store it with its description or rate. findPrezzo gathers the offer, the contract and the price
 * list row, and resolvePrezzo merges them into the price fields that the formatted texts show.
 * findByCodice and findByCodiceEx price one article through prepareFound, while findModels reads a
 * catalogue page and hands it whole to CataloguePagePricing.
 */
#include "models/Articoli.h"

#include "api/OrvanePlusApi.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "core/UserMessage.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteRowValues.h"
#include "data/SqliteStatement.h"
#include "data/SqliteTransaction.h"
#include "models/ArticoliHelper.h"
#include "models/ArticoliSelect.h"
#include "models/CataloguePagePricing.h"
#include "models/Categorie.h"
#include "models/CodiciIVA.h"
#include "models/ContrattiCF.h"
#include "models/ListiniPrezzi.h"
#include "models/LookupQueries.h"
#include "models/Lotti.h"
#include "models/Marche.h"
#include "models/Offerte.h"
#include "models/PreOrdini.h"
#include "models/SaldiMagazzino.h"
#include "models/Stagioni.h"

#include <algorithm>
#include <array>

namespace {
const QString articoliTable = QStringLiteral("Articoli");

using TextField = std::pair<QString, QString Articoli::*>;
using FlagField = std::pair<QString, bool Articoli::*>;
using RealField = std::pair<QString, double Articoli::*>;

// Texts of the database row, null when missing.
const std::array<TextField, 21> rowTexts = {{
    {QStringLiteral("descrizione"), &Articoli::descrizione},
    {QStringLiteral("codStrutturato"), &Articoli::codStrutturato},
    {QStringLiteral("unitaMisura"), &Articoli::unitaMisura},
    {QStringLiteral("fasciaSconto"), &Articoli::fasciaSconto},
    {QStringLiteral("fornitore"), &Articoli::fornitore},
    {QStringLiteral("marca"), &Articoli::marca},
    {QStringLiteral("posizione"), &Articoli::posizione},
    {QStringLiteral("attributo1"), &Articoli::attributo1},
    {QStringLiteral("attributo2"), &Articoli::attributo2},
    {QStringLiteral("attributo3"), &Articoli::attributo3},
    {QStringLiteral("inventario"), &Articoli::inventario},
    {QStringLiteral("codiceIVA"), &Articoli::codiceIVA},
    {QStringLiteral("codiceIVAAcquisto"), &Articoli::codiceIVAAcquisto},
    {QStringLiteral("barcodeDef"), &Articoli::barcodeDef},
    {QStringLiteral("gruppoMerc"), &Articoli::gruppoMerc},
    {QStringLiteral("sottogruppoMerc"), &Articoli::sottogruppoMerc},
    {QStringLiteral("stagione"), &Articoli::stagione},
    {QStringLiteral("taglia"), &Articoli::taglia},
    {QStringLiteral("colore"), &Articoli::colore},
    {QStringLiteral("informativa"), &Articoli::informativa},
    {QStringLiteral("unitaMisura2"), &Articoli::unitaMisura2},
}};

// Texts of the database row, "N" when missing.
const std::array<TextField, 2> rowKinds = {{
    {QStringLiteral("lottoTipo"), &Articoli::lottoTipo},
    {QStringLiteral("tipoArt"), &Articoli::tipoArt},
}};

// Flags of the database row, read with 0 as default. Their encoding depends on the target, so a
// map must be read with the same forApi and forClone it was written with.
const std::array<FlagField, 4> rowFlags = {{
    {QStringLiteral("haveImages"), &Articoli::haveImages},
    {QStringLiteral("lottoAuto"), &Articoli::lottoAuto},
    {QStringLiteral("flagConf"), &Articoli::flagConf},
    {QStringLiteral("flagDBA"), &Articoli::flagDBA},
}};

// Factors of the database row: 0, none or not a number read and are written as 1.
const std::array<RealField, 3> rowFactors = {{
    {QStringLiteral("lottoRiordino"), &Articoli::lottoRiordino},
    {QStringLiteral("fattoreConv"), &Articoli::fattoreConv},
    {QStringLiteral("pzXConf"), &Articoli::pzXConf},
}};

// Figures of the article query, carried by the clone map.
const std::array<RealField, 8> joinedFigures = {{
    {QStringLiteral("percentualeIVAAcquisto"), &Articoli::percentualeIVAAcquisto},
    {QStringLiteral("esistenza"), &Articoli::esistenza},
    {QStringLiteral("esistenzaFisc"), &Articoli::esistenzaFisc},
    {QStringLiteral("disponibilita"), &Articoli::disponibilita},
    {QStringLiteral("disponibilitaFisc"), &Articoli::disponibilitaFisc},
    {QStringLiteral("ordinato"), &Articoli::ordinato},
    {QStringLiteral("impegnato"), &Articoli::impegnato},
    {QStringLiteral("qtaPreOrdine"), &Articoli::qtaPreOrdine},
}};

// The price state, which only the clone map carries. The "_listOrig" figures are those of the
// price list row, the others those in force after offer, contract and party discounts.
const std::array<RealField, 11> priceFigures = {{
    {QStringLiteral("_listPrezzo"), &Articoli::listPrezzo},
    {QStringLiteral("_listSconto1"), &Articoli::listSconto1},
    {QStringLiteral("_listSconto2"), &Articoli::listSconto2},
    {QStringLiteral("_listSconto3"), &Articoli::listSconto3},
    {QStringLiteral("_listScontoValore"), &Articoli::listScontoValore},
    {QStringLiteral("_listPrezzoRif"), &Articoli::listPrezzoRif},
    {QStringLiteral("_listOrigPrezzo"), &Articoli::listOrigPrezzo},
    {QStringLiteral("_listOrigSconto1"), &Articoli::listOrigSconto1},
    {QStringLiteral("_listOrigSconto2"), &Articoli::listOrigSconto2},
    {QStringLiteral("_listOrigSconto3"), &Articoli::listOrigSconto3},
    {QStringLiteral("_listOrigPrezzoRif"), &Articoli::listOrigPrezzoRif},
}};

const QString cannotCreate =
    QStringLiteral("Impossibile creare un nuovo articolo, eseguire la sincronizzazione dati");

// The change methods set a code to null when it is not found, but store its description through
// this function as an empty, non-null text.
QString nullAsEmpty(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

QVariant encodedOptionalBool(const std::optional<bool>& value, bool forApi, bool forClone) {
    return BoolUtils::encode(nullable(value), false, forApi, forClone);
}

// QString compares a null text equal to an empty one, so the null state is checked as well: going
// from null to "" counts as a change.
bool sameCode(const QString& a, const QString& b) {
    return a.isNull() == b.isNull() && a == b;
}

QList<std::optional<double>> cascade(double s1, double s2, double s3) {
    return {s1, s2, s3};
}

// Both the group and the subgroup of the category equal the article's, or are empty with it.
SqlFragment sameGroup(const QString& column, const QString& value) {
    if (StringUtils::isNotEmpty(value))
        return SqlFragment(QStringLiteral("%1 = ?").arg(column), {value});
    // NULL and '' both stand for no group, and "= ?" could never match a NULL column, so the empty
    // case needs its own condition without a bound value.
    return SqlFragment(QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column));
}
} // namespace

// A record made from a code alone starts in the current year. Reading a map replaces that year,
// with none when the map has no "anno".
Articoli::Articoli(QString codice) : codice(std::move(codice)), anno(OVDateTime::now().year()) {}

Articoli Articoli::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Articoli record = fromValues(JsonExtension(map), forApi, forClone);
    // Only a clone map holds the price state; after reading a row or an API answer those fields
    // still have their initial values.
    if (forClone)
        record.readPriceState(map);
    return record;
}

// Takes a JsonExtension instead of a map so that the source can vary: readRows passes a SQLite row
// and apiCopy a reader that collects the keys it cannot read.
Articoli Articoli::fromValues(const JsonExtension& json, bool forApi, bool forClone) {
    Articoli record(json.toNStr(QStringLiteral("codice")), FromMap{});
    record.read(json, forApi, forClone);
    return record;
}

// One method gives three shapes. The database row is the shortest and returns early; the API
// message adds the deletion flag, the category and the package unit; the clone map also has the
// joined figures and the price state. A key added before the early return therefore goes into what
// dbInsert and dbUpdate write.
QVariantMap Articoli::toMap(bool forApi, bool forClone) const {
    // The image count follows haveImages: with the flag set, a count of 0 goes out as 1, and
    // without it a count of 5 goes out as 0.
    QVariantMap map = {
        {"codice", nullable(codice)},
        {"enabled", encodedOptionalBool(enabled, forApi, forClone)},
        {"imagesCount", haveImages ? std::max<qint64>(imagesCount, 1) : 0},
        {"anno", nullable(anno)},
    };
    for (const auto& [name, field] : rowTexts)
        map.insert(name, nullable(this->*field));
    for (const auto& [name, field] : rowKinds)
        map.insert(name, nullable(this->*field));
    for (const auto& [name, field] : rowFlags)
        map.insert(name, BoolUtils::encode(this->*field, false, forApi, forClone));
    for (const auto& [name, field] : rowFactors)
        map.insert(name, NumUtils::ifEmpty(this->*field, 1));
    if (!forApi && !forClone)
        return map;
    if (forClone) {
        writeJoined(map);
        writePriceState(map);
    }
    map.insert("deleted", encodedOptionalBool(deleted, forApi, forClone));
    map.insert("categoria", nullable(categoria));
    map.insert("categoriaDescrizione", nullable(categoriaDescrizione));
    map.insert("unitaMisuraConf", unitaMisuraConf);
    return map;
}

// The supplier and brand descriptions are not written, although readJoined reads them; copyFrom
// gets them back by looking up their codes.
void Articoli::writeJoined(QVariantMap& map) const {
    map.insert("percentualeIVA", nullable(percentualeIVA));
    map.insert("codiceIVADescrizione", nullable(codiceIVADescrizione));
    map.insert("codiceIVADescrizioneAcquisto", nullable(codiceIVADescrizioneAcquisto));
    for (const auto& [name, field] : joinedFigures)
        map.insert(name, this->*field);
    map.insert("imageId", imageId);
    map.insert("idPreOrdine", idPreOrdine);
}

void Articoli::writePriceState(QVariantMap& map) const {
    map.insert("_listTipo", listTipo);
    for (const auto& [name, field] : priceFigures)
        map.insert(name, this->*field);
    map.insert("_listQtaPrendi", listQtaPrendi);
    map.insert("_listQtaPaghi", listQtaPaghi);
    // Worked out from listOrigUPZ and listTipo instead of copied from listUPZ: once an offer or a
    // contract sets the price, listTipo is "O" or "C" and this is false.
    map.insert("_listUPZ", listOrigUPZ && listTipo.isEmpty());
    map.insert("_listOrigUPZ", listOrigUPZ);
    // Written with the price state but read back by readJoined, which also runs for clone maps.
    map.insert("ContrCF_QtaMin", ContrCF_QtaMin);
}

void Articoli::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    read(JsonExtension(map), forApi, forClone);
    if (forClone)
        readPriceState(map);
}

void Articoli::read(const JsonExtension& json, bool forApi, bool forClone) {
    readRow(json, forApi, forClone);
    // For an API map the joined fields stay as they are; reading them there would overwrite stock
    // and VAT rates with the defaults of missing keys.
    if (!forApi)
        readJoined(json);
}

// Overwrites the fields in place: a key missing from the map resets its field to null or to its
// default, so the map must be a full one. Only codice survives when its key is absent.
void Articoli::readRow(const JsonExtension& json, bool forApi, bool forClone) {
    if (json.contains(QStringLiteral("codice")))
        codice = json.toNStr(QStringLiteral("codice"));
    deleted = json.toFlag(QStringLiteral("deleted"), 0, forApi, forClone);
    enabled = json.toFlag(QStringLiteral("enabled"), -1, forApi, forClone);
    for (const auto& [name, field] : rowTexts)
        this->*field = json.toNStr(name);
    for (const auto& [name, field] : rowKinds)
        this->*field = StringUtils::ifEmptyN(json.toNStr(name), QStringLiteral("N"));
    for (const auto& [name, field] : rowFlags)
        this->*field = json.toFlag(name, 0, forApi, forClone);
    for (const auto& [name, field] : rowFactors)
        this->*field = NumUtils::ifEmpty(json.toNDouble(name), 1);
    imagesCount = json.toInt(QStringLiteral("imagesCount"));
    anno = json.toNInt(QStringLiteral("anno"));
    categoria = json.toNStr(QStringLiteral("categoria"));
    categoriaDescrizione = json.toNStr(QStringLiteral("categoriaDescrizione"));
    const QString umConf = json.toNStr(QStringLiteral("unitaMisuraConf"));
    // Only a null unit becomes "CF"; an empty one is kept as it is.
    unitaMisuraConf = umConf.isNull() ? QStringLiteral("CF") : umConf;
}

void Articoli::readJoined(const JsonExtension& json) {
    fornitoreDescrizione = json.toNStr(QStringLiteral("fornitoreDescrizione"));
    marcaDescrizione = json.toNStr(QStringLiteral("marcaDescrizione"));
    percentualeIVA = json.toDouble(QStringLiteral("percentualeIVA"));
    codiceIVADescrizione = json.toStr(QStringLiteral("codiceIVADescrizione"));
    codiceIVADescrizioneAcquisto = json.toStr(QStringLiteral("codiceIVADescrizioneAcquisto"));
    for (const auto& [name, field] : joinedFigures)
        this->*field = json.toDouble(name);
    imageId = json.toInt(QStringLiteral("imageId"));
    idPreOrdine = json.toInt(QStringLiteral("idPreOrdine"));
    ContrCF_QtaMin = json.toDouble(QStringLiteral("ContrCF_QtaMin"));
}

void Articoli::readPriceState(const QVariantMap& map) {
    const JsonExtension json(map);
    listTipo = json.toStr(QStringLiteral("_listTipo"));
    for (const auto& [name, field] : priceFigures)
        this->*field = json.toDouble(name);
    // Both quantities default to 1, the same neutral pair that resolvePrezzo sets before any terms
    // are applied.
    listQtaPrendi = json.toDouble(QStringLiteral("_listQtaPrendi"), 1);
    listQtaPaghi = json.toDouble(QStringLiteral("_listQtaPaghi"), 1);
    listUPZ = BoolUtils::decode(map.value(QStringLiteral("_listUPZ")), 0, false, true);
    listOrigUPZ = BoolUtils::decode(map.value(QStringLiteral("_listOrigUPZ")), 0, false, true);
}

// The code is the key: the article is new when no row holds it, whatever isNuovo says.
QCoro::Task<bool> Articoli::checkIsNew(DbExecutor& db) {
    co_return !db.selectFirst(QStringLiteral("SELECT 1 FROM Articoli WHERE codice = ?"), {codice});
}

QCoro::Task<std::optional<qint64>> Articoli::dbInsert(DbExecutor& db) {
    co_return db.insertRow(articoliTable, toMap());
}

QCoro::Task<std::optional<qint64>> Articoli::dbUpdate(DbExecutor& db) {
    // The row is matched by the code now in memory, so a record whose codice was changed no longer
    // reaches its old row.
    co_return db.updateRows(articoliTable, toMap(), QStringLiteral("codice = ?"), {codice});
}

QCoro::Task<> Articoli::afterSave(DbExecutor&) {
    // isNuovo stays set until the save is done, because clone uses it to choose how a copy begins.
    isNuovo = false;
    co_return;
}

bool Articoli::haveTaglieColori() const {
    return StringUtils::isNotEmpty(taglia) && StringUtils::isNotEmpty(colore);
}

// Size and colour are added only when both are filled. "Maglia " with size "M" and colour " Rosso"
// gives "Maglia M Rosso"; with the size alone the result is "Maglia".
QString Articoli::descrizioneEx() const {
    const QString base = StringUtils::trimRight(nullAsEmpty(descrizione));
    if (!haveTaglieColori())
        return base;
    return base + QLatin1Char(' ') + StringUtils::trim(taglia) + QLatin1Char(' ') + StringUtils::trim(colore);
}

// Empty unless the article is sold in packages. Since readRow turns a missing or 0 pzXConf into 1,
// a flagged article without a package size also shows as a single piece.
QString Articoli::formattedConfezione() const {
    if (!flagConf)
        return QStringLiteral("");
    if (pzXConf == 1)
        return QStringLiteral("Pezzo singolo");
    return DecimalsManager::fmtDQ(pzXConf, true);
}

// The switch is read at each call, so the figure shown follows a change of showExtra without
// reloading the article.
double Articoli::disponibilitaShow() const {
    return globals().showExtra ? disponibilita : disponibilitaFisc;
}

double Articoli::dispContabileShow() const {
    // Only the stock depends on showExtra; impegnato has one figure and is taken off in both
    // cases. With esistenza 10, esistenzaFisc 7 and impegnato 4 the result is 6 or 3.
    return (globals().showExtra ? esistenza : esistenzaFisc) - impegnato;
}

QString Articoli::formattedEsistenza() const {
    return DecimalsManager::fmtDQ(globals().showExtra ? esistenza : esistenzaFisc, true);
}

QString Articoli::formattedDisponibilita() const {
    return DecimalsManager::fmtDQ(disponibilitaShow(), true);
}

QString Articoli::formattedDispContabile(bool showUM) const {
    const QString quantity = DecimalsManager::fmtDQ(dispContabileShow(), true);
    return showUM ? quantity + QLatin1Char(' ') + nullAsEmpty(unitaMisura) : quantity;
}

QString Articoli::formattedOrdinato() const {
    return DecimalsManager::fmtDQ(ordinato, true);
}

QString Articoli::formattedImpegnato() const {
    return DecimalsManager::fmtDQ(impegnato, true);
}

QString Articoli::formattedQuantitaPreOrdine() const {
    return DecimalsManager::fmtDQ(qtaPreOrdine, true, true);
}

// Unlike formattedEsistenza, this shows esistenza whatever showExtra says.
QString Articoli::formattedEsistenzaReale() const {
    return DecimalsManager::fmtDQ(esistenza, true);
}

// The purchase code counts only when it is asked for and filled; otherwise the ordinary code
// serves purchases too.
QString Articoli::codiceIVAEx(bool acquisto) const {
    if (acquisto && StringUtils::isNotEmpty(codiceIVAAcquisto))
        return codiceIVAAcquisto;
    return codiceIVA;
}

bool Articoli::haveLotto() const {
    // "N" is what readRow stores for a missing kind, so it means no lots just as an empty text
    // does.
    return StringUtils::isNotEmpty(lottoTipo) && lottoTipo != QLatin1String("N");
}

QCoro::Task<std::optional<Lotti>> Articoli::calcAutoLotto() const {
    return Lotti::findAutoLotto(codice);
}

// Only the three discounts enter the price. listScontoValore and the quantities listQtaPrendi and
// listQtaPaghi are left out, so a caller that needs them must apply them itself.
double Articoli::listPrezzoSc() const {
    return NumUtils::scontaEx(cascade(listSconto1, listSconto2, listSconto3), listPrezzo, 5);
}

double Articoli::listPrezzoOrigSc() const {
    return NumUtils::scontaEx(cascade(listOrigSconto1, listOrigSconto2, listOrigSconto3), listOrigPrezzo, 5);
}

// List prices are treated as net, and VAT is added at the article's rate: with a rate of 22, a net
// 10 becomes 12.2. An article with no rate loaded is treated as having 0 percent.
QString Articoli::formattedLordo(double netto) const {
    const double lordo = NumUtils::incorporaIVA(percentualeIVA.value_or(0), netto, DecimalsManager::v_DL());
    return DecimalsManager::fmtDL(lordo, true, true);
}

QString Articoli::formattedPrezzoScN() const {
    return DecimalsManager::fmtDU(listPrezzoSc(), true, true);
}

QString Articoli::formattedPrezzoScL() const {
    return formattedLordo(listPrezzoSc());
}

QString Articoli::formattedPrezzoOriginaleScN() const {
    return DecimalsManager::fmtDU(listPrezzoOrigSc(), true, true);
}

QString Articoli::formattedPrezzoOriginaleScL() const {
    return formattedLordo(listPrezzoOrigSc());
}

QString Articoli::imageMain() const {
    return QStringLiteral("MAIN:") + codice + QStringLiteral("-small");
}

// The kind of a catalogue row is told by the prefix of its code, and findModels relies on "A" for
// real articles. An article's own code must therefore not begin with one of these prefixes.
QString Articoli::elementTypeForList() const {
    if (codice.startsWith(QLatin1String("@C")))
        return QStringLiteral("C");
    if (codice.startsWith(QLatin1String("@B")))
        return QStringLiteral("B");
    if (codice.startsWith(QLatin1String("@H")))
        return QStringLiteral("H");
    return QStringLiteral("A");
}

QString Articoli::catalogueKey() const {
    // The character of value 0 or 1 keeps a null description apart from an empty one. It also
    // parts the two texts: code "A" with description "B1" and code "AB" with description "1" give
    // different keys.
    return codice + (descrizione.isNull() ? QChar(0) : QChar(1)) + descrizione;
}

// The parameter hides the article's own codice. An unknown code clears both the brand and its
// description. The result is true only after a successful lookup, so false also covers an
// unchanged code that was not looked up at all.
QCoro::Task<bool> Articoli::changeMarca(QString codice, bool force) {
    if (!force && sameCode(codice, marca))
        co_return false;
    auto lookup = Marche::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    marca = found ? found->codice : QString();
    marcaDescrizione = found ? nullAsEmpty(found->descrizione) : QStringLiteral("");
    co_return found.has_value();
}

QCoro::Task<bool> Articoli::changeFornitore(QString codice, bool force) {
    if (!force && sameCode(codice, fornitore))
        co_return false;
    std::optional<ClientiFornitori> found;
    if (StringUtils::isNotEmpty(codice)) {
        // A supplier's full key is "F" followed by its code, so code "120" is sought as "F120". An
        // empty code skips the lookup, which would otherwise search for a bare "F", and clears the
        // supplier.
        auto lookup = ClientiFornitori::findByFullKey(QStringLiteral("F") + codice);
        found = co_await std::move(lookup);
    }
    fornitore = found ? found->codice() : QString();
    fornitoreDescrizione = found ? nullAsEmpty(found->ragSociale) : QStringLiteral("");
    co_return found.has_value();
}

QCoro::Task<bool> Articoli::changeCodiceIVA(QString codice, bool force) {
    // Unlike brand and supplier, an empty or unknown code leaves the current VAT code, rate and
    // description in place. With force the same code is looked up again, which refreshes its rate.
    if ((!force && sameCode(codice, codiceIVA)) || StringUtils::isEmpty(codice))
        co_return false;
    auto lookup = CodiciIVA::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    if (!found)
        co_return false;
    codiceIVA = found->codice;
    percentualeIVA = found->percentuale;
    codiceIVADescrizione = nullAsEmpty(found->descrizione);
    co_return true;
}

// An empty code clears the purchase VAT, after which codiceIVAEx falls back to the ordinary code;
// an unknown code changes nothing. There is no shortcut for an unchanged code, so its rate is
// refreshed each time.
QCoro::Task<bool> Articoli::changeCodiceIVAAcquisto(QString codice) {
    if (StringUtils::isEmpty(codice)) {
        codiceIVAAcquisto = QString();
        percentualeIVAAcquisto = 0;
        codiceIVADescrizioneAcquisto = QStringLiteral("");
        co_return false;
    }
    auto lookup = CodiciIVA::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    if (!found)
        co_return false;
    codiceIVAAcquisto = found->codice;
    percentualeIVAAcquisto = found->percentuale;
    codiceIVADescrizioneAcquisto = nullAsEmpty(found->descrizione);
    co_return true;
}

QCoro::Task<bool> Articoli::changeStagione(QString codice) {
    if (sameCode(codice, stagione))
        co_return false;
    auto lookup = Stagioni::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    stagione = found ? found->codice : QString();
    co_return found.has_value();
}

// The category brings its group and subgroup along, because the database row stores those two and
// not the category itself. recalcCategoria goes the other way, from the pair to the category. An
// unknown code clears all four fields.
QCoro::Task<bool> Articoli::changeCategoria(QString codice) {
    if (sameCode(codice, categoria))
        co_return false;
    auto lookup = Categorie::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    categoria = found ? found->codice : QString();
    categoriaDescrizione = found ? nullAsEmpty(found->descrizione) : QStringLiteral("");
    gruppoMerc = found ? found->gruppoMerc : QString();
    sottogruppoMerc = found ? found->sottogruppoMerc : QString();
    co_return found.has_value();
}

// Looks up again the rates and descriptions that belong to the codes in the map. Force is needed
// because updateFromJson has by then stored the same codes, and the change methods would otherwise
// see no change and skip the lookup.
QCoro::Task<> Articoli::updateFromJsonVolatile(QVariantMap map) {
    const JsonExtension json(map);
    auto iva = changeCodiceIVA(json.toNStr(QStringLiteral("codiceIVA")), true);
    co_await std::move(iva);
    auto ivaAcquisto = changeCodiceIVAAcquisto(json.toNStr(QStringLiteral("codiceIVAAcquisto")));
    co_await std::move(ivaAcquisto);
    auto supplier = changeFornitore(json.toNStr(QStringLiteral("fornitore")), true);
    co_await std::move(supplier);
    auto brand = changeMarca(json.toNStr(QStringLiteral("marca")), true);
    co_await std::move(brand);
}

QCoro::Task<> Articoli::copyFrom(Articoli other) {
    // The clone shape is required here: the plain row has neither the joined figures nor the price
    // state, and reading it would reset them.
    const QVariantMap map = other.toMap(false, true);
    updateFromJson(map, false, true);
    // Runs after the fields are read, because the clone map lacks the supplier and brand
    // descriptions and reading it has just set them to null.
    auto volatileFields = updateFromJsonVolatile(map);
    co_await std::move(volatileFields);
}

QCoro::Task<> Articoli::recalcCategoria(DbExecutor* executor) {
    // Without an executor the method opens a transaction and calls itself in it, so that the
    // deletes and inserts on the link tables take effect together. A caller that passes its own
    // transaction must commit it.
    if (!executor) {
        auto connection = OVMDatabase::dbEx();
        auto transaction = co_await connection->transaction();
        co_await recalcCategoria(transaction.get());
        transaction->commit();
        co_return;
    }
    DbExecutor& db = *executor;
    const SqlFragment match = SqlFragment("SELECT codice FROM Categorie WHERE ") +
                              sameGroup(QStringLiteral("gruppoMerc"), gruppoMerc) + SqlFragment(" AND ") +
                              sameGroup(QStringLiteral("sottogruppoMerc"), sottogruppoMerc);
    const auto found = db.selectValue(match.text(), match.values());
    // The entry is dropped whether or not a category was found, so an article stays in
    // CategorieLinkEmpty only while no category matches its group and subgroup.
    db.execute(QStringLiteral("DELETE FROM CategorieLinkEmpty WHERE codiceArt = ?"), {codice});
    if (!found) {
        db.execute(QStringLiteral("INSERT INTO CategorieLinkEmpty (codiceArt) VALUES (?)"), {codice});
        categoria = QString();
    } else {
        // The former links go first, so the article ends with a single link, to the category just
        // found.
        db.execute(QStringLiteral("DELETE FROM CategorieLink WHERE codiceArt = ?"), {codice});
        db.execute(QStringLiteral("INSERT OR REPLACE INTO CategorieLink (codiceArt, codiceCat, defaultCat) "
                                  "VALUES (?, ?, -1)"),
                   {codice, found->toString()});
        categoria = found->toString();
    }
    // Read through the same executor, so the lookup takes part in the transaction in progress.
    auto lookup = Categorie::findByCodice(categoria, &db);
    const auto linked = co_await std::move(lookup);
    categoriaDescrizione = linked ? linked->descrizione : QString();
}

QCoro::Task<Articoli> Articoli::clone() const {
    Articoli copy(codice);
    // isNuovo is not part of the clone map, so the copy of a new article has to begin with
    // createNew, which sets it. That call throws a UserMessage when no default VAT code is set.
    if (isNuovo) {
        auto fresh = createNew();
        copy = co_await std::move(fresh);
    }
    auto copying = copy.copyFrom(*this);
    co_await std::move(copying);
    co_return copy;
}

QCoro::Task<Articoli> Articoli::createNew(QString barcode) {
    // The default VAT code comes from the parameters, and no article is created without it; the
    // message asks the user to synchronise the data first.
    const auto params = Params::current();
    if (!params || StringUtils::isEmpty(params->articoliIVADef))
        throw UserMessage(cannotCreate);
    // The code starts empty but not null. After send, readRow replaces it with the one in the
    // server's answer, if the answer has it.
    Articoli articolo(QStringLiteral(""));
    articolo.barcodeDef = barcode;
    articolo.isNuovo = true;
    articolo.deleted = false;
    articolo.enabled = true;
    auto iva = articolo.changeCodiceIVA(params->articoliIVADef);
    co_await std::move(iva);
    articolo.unitaMisura = StringUtils::ifEmpty(params->articoliUMDef, QStringLiteral("PZ"));
    co_return articolo;
}

// The server goes first: the local record changes only once the answer holds data. That data is
// then read into this article, its linked fields are looked up, and the article is saved.
QCoro::Task<ApiModelResult> Articoli::send(std::optional<QList<ListiniPrezzi>> listini) {
    // No list and an empty list are kept apart: the first leaves rows without a value, the second
    // passes an empty array.
    std::optional<QVariantList> rows;
    if (listini) {
        rows.emplace();
        for (const ListiniPrezzi& row : *listini)
            rows->append(row.toMap(true));
    }
    auto call = OrvanePlusApi::articoloSend(toMap(true), rows);
    ApiModelResult result = co_await std::move(call);
    // A refusal, or an answer without data, goes back to the caller unchanged and nothing is
    // saved.
    if (!result.result || !result.data)
        co_return result;
    std::exception_ptr failure;
    try {
        updateFromJson(*result.data, true);
        auto volatileFields = updateFromJsonVolatile(*result.data);
        co_await std::move(volatileFields);
        auto connection = OVMDatabase::dbEx();
        // Category links and article row share one transaction, so neither is kept without the
        // other.
        auto transaction = co_await connection->transaction();
        co_await recalcCategoria(transaction.get());
        co_await save(transaction.get());
        transaction->commit();
    } catch (...) {
        // A local failure becomes an error result instead of an exception. By then the record in
        // memory may already hold the server's values, even though the save did not go through.
        failure = std::current_exception();
    }
    if (failure)
        co_return ApiModelResult(ApiCommandResult::fromError(failure));
    co_return result;
}

QCoro::Task<bool> Articoli::findPrezzo(std::optional<OVDateTime> data, QString listino,
                                       std::optional<ClientiFornitori> clienteFornitore,
                                       std::optional<DocRif> docT, double qta, DbExecutor* tx) {
    // The party's own list is used only when the caller names none. It then serves the contract
    // and price list lookups; the offer lookup takes no list.
    if (StringUtils::isEmpty(listino) && clienteFornitore)
        listino = clienteFornitore->listino;
    auto offer = Offerte::findPrezzo(data, *this, tx);
    const auto offerta = co_await std::move(offer);
    auto contract = ContrattiCF::findPrezzo(data, *this, clienteFornitore, listino, tx, qta);
    const auto contratto = co_await std::move(contract);
    auto lookup = ListiniPrezzi::findPrezzo(codice, listino, tx, clienteFornitore, std::move(docT));
    const auto row = co_await std::move(lookup);
    // All three sources are read before any is chosen, since even a price from an offer or a
    // contract needs the list row for its original figures.
    co_return resolvePrezzo(offerta, contratto, row, clienteFornitore ? &*clienteFornitore : nullptr);
}

// The order of the steps matters, as each works on what the one before left: the list row gives
// the base, offer or contract terms overlay it, the party's discounts replace theirs, and the
// minimum margin uses the final net price. With a list price of 100, a contract with discount 20
// and no price, and a party discount of 5, the price stays 100 and the discount ends as 5.
bool Articoli::resolvePrezzo(const std::optional<CondizioniPrezzo>& offerta,
                             const std::optional<CondizioniPrezzo>& contratto,
                             const std::optional<ListiniPrezzi>& row,
                             const ClientiFornitori* clienteFornitore) {
    const auto params = Params::current();
    const bool offertaPrima = params && params->priorityPrice == QLatin1String("O");
    // Offer and contract are never combined. With both present, the offer wins only if
    // priorityPrice is "O"; with one present, that one is used whatever the priority.
    const bool dallOfferta = offerta && (offertaPrima || !contratto);
    const std::optional<CondizioniPrezzo>& terms = dallOfferta ? offerta : contratto;
    listTipo = dallOfferta ? QStringLiteral("O") : contratto ? QStringLiteral("C") : QStringLiteral("");
    takePrezzoOrig(row);
    // The price fields are all set afresh, because the article may hold those of an earlier
    // pricing: a value discount or quantities from an old offer would otherwise stay in force.
    listPrezzo = listOrigPrezzo;
    listSconto1 = listOrigSconto1;
    listSconto2 = listOrigSconto2;
    listSconto3 = listOrigSconto3;
    listScontoValore = 0;
    listQtaPrendi = 1;
    listQtaPaghi = 1;
    // The flag holds only while the price in force is the list row's own; an offer or a contract
    // clears it and listOrigUPZ keeps the original answer.
    listUPZ = listOrigUPZ && listTipo.isEmpty();
    listPrezzoRif = listOrigPrezzoRif;
    if (terms)
        applyTerms(*terms);
    // The party's own discounts replace those of any source.
    if (clienteFornitore && NumUtils::isNotEmpty(clienteFornitore->sconto1)) {
        // The first discount decides for all three: a party with 10, 0 and 0 also wipes a second
        // discount that came from the offer or the list.
        listSconto1 = clienteFornitore->sconto1;
        listSconto2 = clienteFornitore->sconto2;
        listSconto3 = clienteFornitore->sconto3;
    }
    applyMargineMin();
    // Terms count as a price even without a list row. With neither, the price is 0 and the result
    // false.
    return row.has_value() || !listTipo.isEmpty();
}

void Articoli::applyTerms(const CondizioniPrezzo& terms) {
    // A row of discounts only keeps the list price.
    if (NumUtils::isNotEmpty(terms.prezzo))
        listPrezzo = terms.prezzo;
    // The discounts are replaced even when the terms hold zeros: over a list discount of 10, a
    // contract price of 80 without discounts stays 80 and does not drop to 72.
    listSconto1 = terms.sconto1;
    listSconto2 = terms.sconto2;
    listSconto3 = terms.sconto3;
    listScontoValore = terms.scontoValore;
    listQtaPrendi = terms.qtaPrendi;
    listQtaPaghi = terms.qtaPaghi;
}

void Articoli::applyMargineMin() {
    const auto params = Params::current();
    // A price taken straight from the list keeps the list row's reference price. So does any price
    // when the parameters are missing, no minimum margin is in use, or canDownMargineMin holds.
    if (listTipo.isEmpty() || !params || !params->useMargineMin() || params->canDownMargineMin())
        return;
    const double netto = NumUtils::scontaEx(cascade(listSconto1, listSconto2, listSconto3), listPrezzo);
    // The reference price is set below the net price by the percentage documenti_marginemin: a net
    // price of 90 with a margin of 10 gives 81. It replaces the list row's reference price.
    listPrezzoRif = netto * (1 - params->rights.documenti_marginemin / 100);
}

// Refreshes only the original figures of the list row; the price and discounts in force are left
// as they are.
QCoro::Task<bool> Articoli::_findPrezzoOrig(QString listino, std::optional<ClientiFornitori> clienteFornitore,
                                            std::optional<DocRif> docT, DbExecutor* executor) {
    auto lookup =
        ListiniPrezzi::findPrezzo(codice, listino, executor, std::move(clienteFornitore), std::move(docT));
    const auto row = co_await std::move(lookup);
    takePrezzoOrig(row);
    co_return row.has_value();
}

// Without a row all the original figures go back to 0, so those of a list read earlier do not
// remain.
void Articoli::takePrezzoOrig(const std::optional<ListiniPrezzi>& row) {
    listOrigUPZ = row && row->listino == QLatin1String("UPZ");
    listOrigPrezzo = row ? row->prezzo : 0;
    listOrigSconto1 = row ? row->sconto1 : 0;
    listOrigSconto2 = row ? row->sconto2 : 0;
    listOrigSconto3 = row ? row->sconto3 : 0;
    listOrigPrezzoRif = row ? row->prezzoRif : 0;
}

QCoro::Task<> Articoli::refreshListino() {
    auto pricing = findPrezzo();
    co_await std::move(pricing);
}

QCoro::Task<> Articoli::refreshSaldi() {
    auto lookup = SaldiMagazzino::findByArticoloMagazzino(codice);
    // Without a balance row a default SaldiMagazzino stands in, so the old figures are overwritten
    // instead of being kept as if still current.
    const SaldiMagazzino saldi = (co_await std::move(lookup)).value_or(SaldiMagazzino());
    esistenza = saldi.esistenza;
    esistenzaFisc = saldi.esistenzaFisc;
    disponibilita = saldi.disponibilita;
    disponibilitaFisc = saldi.disponibilitaFisc;
    ordinato = saldi.ordinato;
    impegnato = saldi.impegnato;
}

QCoro::Task<> Articoli::refreshPreOrdine() {
    // When pre-orders are not enabled the two fields keep their values; when they are, an article
    // without a pre-order gets 0 in both.
    if (!Params::canPreOrdini())
        co_return;
    auto lookup = PreOrdini::findByArticolo(*this);
    const auto preOrdine = co_await std::move(lookup);
    idPreOrdine = preOrdine ? preOrdine->id : 0;
    qtaPreOrdine = preOrdine ? preOrdine->quantita : 0;
}

QCoro::Task<bool> Articoli::checkExistInDoc(std::optional<DocRif> docT, DbExecutor* tx) {
    // Without a document the answer is false but existInDoc keeps its old value, which is why
    // prepareFound clears the flag itself.
    if (!docT)
        co_return false;
    existInDoc =
        LookupQueries::executor(tx)
            .selectFirst(QStringLiteral("SELECT 1 FROM DocR WHERE idDoc = ? AND articolo = ? LIMIT 1"),
                         {docT->id, codice})
            .has_value();
    co_return existInDoc;
}

QCoro::Task<bool> Articoli::checkPurchasedBefore(std::optional<DocRif> docT, DbExecutor* executor) {
    // The document in hand is excluded by its id, since its own rows would otherwise make the
    // article look bought before. Without a document the flag is set to false.
    purchasedBefore =
        docT && LookupQueries::executor(executor)
                    .selectFirst(QStringLiteral("SELECT 1 FROM DocR R INNER JOIN DocT T ON T.id = R.idDoc "
                                                "WHERE T.id <> ? AND T.clienteFornitoreKey = ? AND "
                                                "R.articolo = ? LIMIT 1"),
                                 {docT->id, docT->clienteFornitoreKey, codice})
                    .has_value();
    co_return purchasedBefore;
}

// Last step for an article found by code: it is priced first, and then, inside a document, marked
// as already present there and as bought before by the same party.
QCoro::Task<> Articoli::prepareFound(ContestoPrezzo contesto, DbExecutor* executor) {
    auto pricing = findPrezzo(contesto.data, contesto.listino, contesto.clienteFornitore, contesto.docT,
                              contesto.qta, executor);
    // The result is ignored on purpose of the flow: an article without any price is still
    // returned, with price 0.
    co_await std::move(pricing);
    if (!contesto.docT) {
        existInDoc = false;
        purchasedBefore = false;
        co_return;
    }
    auto inDoc = checkExistInDoc(contesto.docT, executor);
    co_await std::move(inDoc);
    const auto params = Params::current();
    const auto& party = contesto.clienteFornitore;
    // With the upz right and a customer as party, the existence of a UPZ price for that customer
    // answers the question in place of a search through earlier documents.
    if (params && params->rights.upz && party && party->isCliente()) {
        auto lookup = ListiniPrezzi::existUPZ(*party, codice, executor);
        purchasedBefore = co_await std::move(lookup);
    } else {
        auto before = checkPurchasedBefore(contesto.docT, executor);
        co_await std::move(before);
    }
}

namespace {
// The browsing rows of the page: those after `after`, else those after the first `offset` rows, whose
// count then leaves the articles' share of the offset.
QList<Articoli> browsingPage(const QList<Articoli>& rows, const Articoli* after, int limit, int& offset) {
    qsizetype from = std::max(offset, 0);
    if (after) {
        // Such rows are few, and not told apart by a sort key: the row itself is sought.
        const auto found = std::find_if(rows.cbegin(), rows.cend(), [after](const Articoli& row) {
            return row.codice == after->codice && row.descrizione == after->descrizione;
        });
        // The page starts just past the row found. If that row is no longer in the list, no
        // browsing rows are returned and the page goes on with the articles.
        from = found == rows.cend() ? rows.size() : found - rows.cbegin() + 1;
    } else if (offset > 0) {
        // With 5 browsing rows, an offset of 3 returns the last two and leaves 0 for the articles;
        // an offset of 12 returns none and leaves 7.
        offset = int(std::max<qsizetype>(0, offset - rows.size()));
    }
    // The start is cut to the list's size, and a limit of -1 makes mid return everything from
    // there on.
    return rows.mid(std::min(from, rows.size()), limit);
}
} // namespace

void Articoli::readRows(DbExecutor& db, const SqlFragment& sql, const QString& limits,
                        QList<Articoli>& into) {
    // The articles come straight from the row: a map per row would only be read once and dropped.
    std::optional<SqliteRowValues> row;
    // The row reader is built at the first row and reused for the others, so it relies on being
    // handed the same statement as that one steps forward. The limits are plain SQL text added
    // after the query, not bound values.
    db.selectEach(sql.text() + limits, sql.values(), [&into, &row](const SqliteStatement& statement) {
        if (!row)
            row.emplace(statement);
        into << fromValues(JsonExtension(*row));
    });
}

// Builds one catalogue page: browsing rows come first and articles fill what is left. The page is
// placed either by `after`, the last row already shown, or by counting with `offset`.
QCoro::Task<QList<Articoli>> Articoli::findModels(QString searchText, QVariantMap additiveFilters,
                                                  QString codice, int limit, int offset, DbExecutor* tx,
                                                  std::shared_ptr<const Articoli> after) {
    DbExecutor& db = LookupQueries::executor(tx);
    auto reading = ArticoliHelper::contesto(additiveFilters, db);
    const ContestoPrezzo contesto = co_await std::move(reading);
    // A deep offset makes SQLite build and drop every row before it; the last row's keys seek there. The
    // browsing rows all come before the articles, so a page after one of them begins with the first article.
    std::optional<ArticoliHelper::After> keys;
    const bool afterArticolo = after && after->elementTypeForList() == QLatin1String("A");
    if (afterArticolo)
        keys = ArticoliHelper::After{after->descrizione, after->codice};
    auto building = ArticoliHelper::makeQuery(searchText, contesto, additiveFilters, codice, db, keys);
    const ArticoliHelper::Query query = co_await std::move(building);
    QList<Articoli> articoli;
    // After an article the browsing rows have all been shown, so they are not read again.
    if (query.browsing && !afterArticolo) {
        QList<Articoli> browsing;
        readRows(db, *query.browsing, QString(), browsing);
        articoli = browsingPage(browsing, after.get(), limit, offset);
    }
    // With `after` the starting point is already fixed, by the keys or by the place among the
    // browsing rows; counting the offset as well would skip rows a second time.
    if (after)
        offset = -1;
    // With a limit of 20 and 3 browsing rows, 17 articles are read. A page full of browsing rows
    // leaves 0 and skips the article query, while -1 stays -1, for no limit.
    const int rest = limit == -1 ? -1 : limit - int(articoli.size());
    if (rest != 0)
        readRows(db, query.articoli, buildLimitOffset(rest, offset), articoli);
    // Pricing comes last and takes the whole page, with the same context and executor the query
    // was built with.
    auto pricing = CataloguePagePricing::prepare(std::move(articoli), contesto, db);
    co_return co_await std::move(pricing);
}

namespace {
// Fits findModels to the call the list model makes: no single code is asked for and no transaction
// is passed.
QCoro::Task<QList<Articoli>> catalogueQuery(QString searchText, QVariantMap additiveFilters, int limit,
                                            int offset, std::shared_ptr<const Articoli> after) {
    return Articoli::findModels(std::move(searchText), std::move(additiveFilters), QString(), limit, offset,
                                nullptr, std::move(after));
}
} // namespace

std::unique_ptr<ListModelBloc<Articoli>> Articoli::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Articoli>>(&catalogueQuery, std::move(additiveFilters));
}

namespace {
std::optional<QVariantMap> storedRow(const QString& codice, const ContestoPrezzo& contesto, bool offerta,
                                     DbExecutor* executor) {
    if (StringUtils::isEmpty(codice))
        return std::nullopt;
    const SqlFragment sql = ArticoliSelect::byCodice(contesto, codice, offerta);
    return LookupQueries::executor(executor).selectFirst(sql.text(), sql.values());
}

// The arguments are taken by value because the coroutine can outlive the call that starts it:
// findByCodice returns this task, and its own locals are gone by the time the task resumes.
QCoro::Task<std::optional<Articoli>> findPrepared(QString codice, ContestoPrezzo contesto, bool offerta,
                                                  DbExecutor* executor) {
    const auto row = storedRow(codice, contesto, offerta, executor);
    if (!row)
        co_return std::nullopt;
    Articoli articolo = Articoli::fromJson(*row);
    auto preparing = articolo.prepareFound(std::move(contesto), executor);
    co_await std::move(preparing);
    co_return articolo;
}
} // namespace

QCoro::Task<std::optional<Articoli>> Articoli::findByCodice(QString codice, DbExecutor* executor) {
    ContestoPrezzo contesto;
    // The search has no party, list or document, so the article is priced as of now and both
    // document flags end as false.
    contesto.data = OVDateTime::now();
    return findPrepared(std::move(codice), std::move(contesto), false, executor);
}

// Turns a stored row into an API message without letting an unreadable value stop it: the reader
// collects the keys it cannot read, and those go out as null instead of the default they were read
// as.
QVariantMap Articoli::apiCopy(const QVariantMap& row) {
    QSet<QString> unreadable;
    QVariantMap map = fromValues(JsonExtension(row, unreadable)).toMap(true);
    // Only keys the message already has are set to null, so a bad value in another column of the
    // row does not add a key to it.
    for (const QString& key : std::as_const(unreadable))
        if (map.contains(key))
            map.insert(key, QVariant());
    return map;
}

// Finds an article for a document row and prices it in that document's context. The document's
// date, list and party come before the caller's; without either date the present moment is used.
QCoro::Task<std::optional<Articoli>>
Articoli::findByCodiceEx(QString codice, std::optional<OVDateTime> data, QString listino,
                         std::optional<ClientiFornitori> clienteFornitore, std::optional<DocRif> docT,
                         double qta, bool) {
    if (StringUtils::isEmpty(codice))
        co_return std::nullopt;
    ContestoPrezzo contesto;
    contesto.data = docT && docT->dataDoc ? docT->dataDoc : data;
    if (!contesto.data)
        contesto.data = OVDateTime::now();
    // A row priced on a list of its own keeps it while the document has none.
    contesto.listino = docT && StringUtils::isNotEmpty(docT->listino) ? docT->listino : listino;
    // The party is read again from the document's key; the one passed in serves only when there is
    // no document or its party is not found.
    if (docT) {
        auto lookup = ClientiFornitori::findByFullKey(docT->clienteFornitoreKey);
        contesto.clienteFornitore = co_await std::move(lookup);
    }
    if (!contesto.clienteFornitore)
        contesto.clienteFornitore = std::move(clienteFornitore);
    // Moved only here because the date, the list and the party above are still read from it.
    contesto.docT = std::move(docT);
    contesto.qta = qta;
    // The offer key is always given here, whatever its value: offer and contract columns come along.
    auto lookup = findPrepared(std::move(codice), std::move(contesto), true, nullptr);
    co_return co_await std::move(lookup);
}
