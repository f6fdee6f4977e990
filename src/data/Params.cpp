/*
 * Reads this device's row of the table Params into a Params object and keeps one shared instance
 * of it as the current parameters. A query result passes through firstRow and fromJson, where a
 * RowReader hands typed columns to the read functions, and the rights are parsed last. Opening
 * goes in a fixed order: company, beforeOpen, parameters, device-local settings, warehouse,
 * afterOpen. Closing runs beforeClose, clears the company, runs afterClose and drops the instance
 * last. The static rules look up the current instance at each call, so they follow a change of
 * company without being told.
 */
#include "data/Params.h"

#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/ParamsLocal.h"
#include "data/SqliteConnection.h"

#include <QDebug>
#include <array>

namespace {
// Returned by reference, so that opening and closing can replace or reset the one instance in
// place. A function-local static is built on first use and so does not depend on the
// initialisation order of other files.
std::shared_ptr<Params>& currentInstance() {
    static std::shared_ptr<Params> instance;
    return instance;
}

Params::Services& services() {
    static Params::Services registered;
    return registered;
}

// Calling an empty std::function throws std::bad_function_call, so a service that nobody
// registered is skipped.
void runService(const std::function<void()>& service) {
    if (service)
        service();
}

// Handed to DecimalsManager as its source. It looks up the current instance at each call instead
// of capturing one, so it gives no decimals while nothing is loaded and the new ones after a
// reopening.
std::optional<DecimalsManager::Decimals> currentDecimals() {
    const auto params = Params::current();
    if (!params)
        return std::nullopt;
    return DecimalsManager::Decimals{params->decQuantita, params->decPrezziNetti, params->decPrezziLordi,
                                     params->decTotali};
}

// Typed reading of the columns of a parameters row.
class RowReader {
public:
    // Keeps a reference to the row, so the reader must not outlive it; fromJson uses the reader
    // only while its argument is alive.
    explicit RowReader(const QVariantMap& row) : m_row(row), m_json(row) {}

    QString text(const char* key) const { return m_json.toNStr(QString::fromLatin1(key)); }
    QString textOrEmpty(const char* key) const { return m_json.toStr(QString::fromLatin1(key)); }
    // An empty text takes the fallback too, so a blank fidoTipo becomes "N".
    QString textOr(const char* key, const QString& whenBlank) const {
        return StringUtils::ifEmpty(textOrEmpty(key), whenBlank);
    }
    qint64 integer(const char* key) const { return m_json.toInt(QString::fromLatin1(key)); }
    // Any number, truncated; `def` for every other kind.
    int number(const char* key, int def) const {
        // A stored 0 is a number and stays 0: decPrezziNetti 0 means no decimals, while a null
        // column gives 3.
        return int(m_json.toNInt(QString::fromLatin1(key)).value_or(def));
    }
    bool flag(const char* key) const { return BoolUtils::decode(m_row.value(QString::fromLatin1(key))); }
    std::optional<OVDateTime> dateTime(const char* key) const {
        return OVDateUtils::decode(m_row.value(QString::fromLatin1(key)));
    }

private:
    const QVariantMap& m_row;
    JsonExtension m_json;
};

void readIdentity(Params& p, const RowReader& r) {
    p.uniqueId = r.textOrEmpty("uniqueId");
    p.pin = r.text("pin");
    // Stays plain text here; fromJson parses it into `rights` once this function has run.
    p.permissions = r.text("permissions");
    p.postazione = r.integer("postazione");
    p.utente = r.integer("utente");
    p.sede = r.textOrEmpty("sede");
    p.puntoCassa = r.textOrEmpty("puntoCassa");
    p.agente = r.text("agente");
    p.agenteName = r.text("agenteName");
    p.targa = r.text("targa");
    p.aziendaName = r.textOrEmpty("aziendaName");
    p.clienteFornitoreKey = r.text("clienteFornitoreKey");
    p.matricola = r.text("matricola");
    p.shippyProToken = r.text("shippyProToken");
    p.syncVersion = r.integer("syncVersion");
    p.updateData = r.dateTime("updateData");
}

void readDefaults(Params& p, const RowReader& r) {
    p.listinoDef = r.text("listinoDef");
    p.magazzinoDef = r.text("magazzinoDef");
    // Has no fallback of its own, unlike the three below, whose fallbacks repeat the starting
    // values of the members.
    p.decQuantita = int(r.integer("decQuantita"));
    p.decPrezziNetti = r.number("decPrezziNetti", 3);
    p.decPrezziLordi = r.number("decPrezziLordi", 2);
    p.decTotali = r.number("decTotali", 2);
    p.canEditPrezzi = r.flag("canEditPrezzi");
    p.canEditSconti = r.flag("canEditSconti");
    p.fidoTipo = r.textOr("fidoTipo", QStringLiteral("N"));
    p.fidoIncludePrev = r.flag("fidoIncludePrev");
    p.ivaSpeseI_C = r.text("ivaSpeseI_C");
    p.ivaSpeseT_C = r.text("ivaSpeseT_C");
    p.ivaSpeseV_C = r.text("ivaSpeseV_C");
    p.ivaSpeseI_F = r.text("ivaSpeseI_F");
    p.ivaSpeseT_F = r.text("ivaSpeseT_F");
    p.ivaSpeseV_F = r.text("ivaSpeseV_F");
    p.priorityPrice = r.textOr("priorityPrice", QStringLiteral("C"));
    p.showSaldiCF = r.textOr("showSaldiCF", QStringLiteral("N"));
    p.articoliUMDef = r.text("articoliUMDef");
    p.articoliIVADef = r.text("articoliIVADef");
}

void readCasse(Params& p, const RowReader& r) {
    p.cassa1 = r.text("cassa1");
    p.cassa2 = r.text("cassa2");
    p.cassa3 = r.text("cassa3");
    p.cassa4 = r.text("cassa4");
    p.cassa5 = r.text("cassa5");
    p.cassa6 = r.text("cassa6");
    p.cassaAbbuoni = r.text("cassaAbbuoni");
    p.cassa1Name = r.text("cassa1Name");
    p.cassa2Name = r.text("cassa2Name");
    p.cassa3Name = r.text("cassa3Name");
    p.cassa4Name = r.text("cassa4Name");
    p.cassa5Name = r.text("cassa5Name");
    p.cassa6Name = r.text("cassa6Name");
    p.cassa1Pagamento = r.text("cassa1Pagamento");
    p.cassa2Pagamento = r.text("cassa2Pagamento");
    p.cassa3Pagamento = r.text("cassa3Pagamento");
    p.cassa4Pagamento = r.text("cassa4Pagamento");
    p.cassa5Pagamento = r.text("cassa5Pagamento");
    p.cassa6Pagamento = r.text("cassa6Pagamento");
    p.sospesiPagamento = r.text("sospesiPagamento");
    p.tender1 = r.integer("tender1");
    p.tender2 = r.integer("tender2");
    p.tender3 = r.integer("tender3");
    p.tender4 = r.integer("tender4");
    p.tender5 = r.integer("tender5");
    p.tender6 = r.integer("tender6");
    p.tenderAbbuoni = r.integer("tenderAbbuoni");
    p.tenderSospesi = r.integer("tenderSospesi");
}

// A size of 0 counts as not set and gives 16, the starting value of the members; any other number
// passes unchanged, so 12 stays 12.
qint64 fontSize(const RowReader& r, const char* key) {
    const qint64 size = r.integer(key);
    return size == 0 ? 16 : size;
}

void readPrint(Params& p, const RowReader& r) {
    p.documentiCheckNumExtra = r.flag("documentiCheckNumExtra");
    p.printESCPOS_FontA = fontSize(r, "printESCPOS_FontA");
    p.printESCPOS_FontB = fontSize(r, "printESCPOS_FontB");
    p.printDoc_Header = r.textOrEmpty("printDoc_Header");
    p.printDoc_Subheader = r.textOrEmpty("printDoc_Subheader");
    p.printDoc_Footer = r.textOrEmpty("printDoc_Footer");
    p.printEstrattoConto_Footer = r.textOrEmpty("printEstrattoConto_Footer");
    p.printDoc_SaldoContabile = r.flag("printDoc_SaldoContabile");
}

void readFeatures(Params& p, const RowReader& r) {
    p.gestioneLotti = r.flag("gestioneLotti");
    p.gestioneTaglieColori = r.flag("gestioneTaglieColori");
    p.gestioneTaglieColoriAdv = r.flag("gestioneTaglieColoriAdv");
    p.gestioneConfezioni = r.flag("gestioneConfezioni");
    p.offlineImages = r.flag("offlineImages");
    p.contabilitaDDT = r.flag("contabilitaDDT");
    p.hideArtNoPrezzo = r.flag("hideArtNoPrezzo");
    p.isGuest = r.flag("isGuest");
    p.verificheDoc_SortByPosition = r.flag("verificheDoc_SortByPosition");
    p.flagStampaPrezziDT = r.flag("flagStampaPrezziDT");
}

// Two kinds of absence stay apart: without a connection dbEx() throws, while a query that finds no
// row gives null.
std::shared_ptr<Params> firstRow(const QString& sql, const QVariantList& values = {}) {
    const auto row = OVMDatabase::dbEx()->selectFirst(sql, values);
    return row ? std::make_shared<Params>(Params::fromJson(*row)) : nullptr;
}

bool warehouseExists(const QString& codice) {
    return OVMDatabase::dbEx()
        ->selectFirst(QStringLiteral("SELECT 1 FROM Magazzini WHERE codice = ?"), {codice})
        .has_value();
}

// A rule on the current parameters; false while none are loaded.
template <typename Rule> bool onCurrent(Rule rule) {
    // This copy of the shared pointer keeps the instance alive while the rule runs, even if the
    // current one is replaced meanwhile.
    const auto params = Params::current();
    return params && rule(*params);
}
} // namespace

// The caller gets a share in the instance: one kept across close() or a reopening stays valid but
// is no longer the current one, so long-lived code should ask again.
std::shared_ptr<Params> Params::current() {
    return currentInstance();
}

// The read functions fill separate groups of members and may run in any order, but parsing the
// rights must come after readIdentity, which fills the text it needs. A column or rights text that
// cannot be decoded throws, so no half-read object reaches the caller.
Params Params::fromJson(const QVariantMap& row) {
    Params params;
    const RowReader reader(row);
    readIdentity(params, reader);
    readDefaults(params, reader);
    readCasse(params, reader);
    readPrint(params, reader);
    readFeatures(params, reader);
    params.rights = Permissions::parse(params.permissions);
    return params;
}

std::shared_ptr<Params> Params::findParams(const QString& deviceId) {
    return firstRow(QStringLiteral("SELECT * FROM Params WHERE uniqueId = ?"), {deviceId});
}

// Ordering by rowid makes the choice repeatable: the lowest rowid among the rows with a filled
// uniqueId wins.
std::shared_ptr<Params> Params::findFirstParams() {
    return firstRow(QStringLiteral("SELECT * FROM Params WHERE uniqueId IS NOT NULL AND uniqueId <> '' "
                                   "ORDER BY rowid LIMIT 1"));
}

// Replaces all four services at once; a member left empty in the new set is no longer run.
void Params::setServices(Services registered) {
    services() = std::move(registered);
}

// The company is selected before beforeOpen runs, so that service already finds the new one.
// Without a company the selection stays as it is and only the services and parameters are gone
// through again.
QCoro::Task<bool> Params::open(std::optional<Company> company) {
    if (company)
        co_await PrefManager::selectCompany(std::move(*company));
    runService(services().beforeOpen);
    co_return co_await openParams();
}

QString Params::carryOverMagazzino() {
    const auto previous = current();
    if (!previous)
        return QString();
    // Tests for null, not for empty: a null choice gives the default warehouse, so null with
    // magazzinoDef "01" gives "01", while an empty but non-null choice is passed on as empty.
    return previous->currentMagazzino.isNull() ? previous->magazzinoDef : previous->currentMagazzino;
}

QCoro::Task<bool> Params::openParams() {
    // Must come before the reset below, because it reads the instance that is about to be dropped.
    QString magazzino = carryOverMagazzino();
    currentInstance().reset();
    DecimalsManager::setSource(currentDecimals);
    try {
        auto params = findParams(globals().deviceId);
        // Without a row for this device nothing is current and afterOpen is not run.
        if (!params)
            co_return false;
        // Current and local pointer share one object, so the warehouse set by applyCarryOver below
        // shows up in the current parameters.
        currentInstance() = params;
        // The result is not needed: when the device-local settings cannot be loaded there is no
        // current ParamsLocal, and applyCarryOver copes with that.
        co_await ParamsLocal::open(params->uniqueId);
        applyCarryOver(*params, magazzino);
    } catch (const std::exception& e) {
        qWarning().noquote() << "The server parameters cannot be read:" << e.what();
        // The instance may already have been made current when the exception came, so it is
        // dropped to keep isValid() in line with the false returned here.
        currentInstance().reset();
        co_return false;
    }
    // forceExtra() reads the current instance, so this has to follow its assignment; it precedes
    // afterOpen so that the service finds the flag already set.
    globals().showExtra = forceExtra();
    runService(services().afterOpen);
    co_return true;
}

// The carried-over warehouse comes first and the stored one is used only without it: "01" carried
// and "02" stored gives "01", nothing carried gives "02" if Magazzini still holds it. The query
// stands last in the condition and so runs only when its answer matters. Without the right
// articoli_saldimag neither applies and currentMagazzino stays null.
void Params::applyCarryOver(Params& params, QString magazzino) {
    const auto local = ParamsLocal::current();
    if (StringUtils::isEmpty(magazzino) && local && StringUtils::isNotEmpty(local->magazzino) &&
        warehouseExists(local->magazzino))
        magazzino = local->magazzino;
    if (StringUtils::isNotEmpty(magazzino) && params.rights.articoli_saldimag)
        params.currentMagazzino = magazzino;
}

// The order matters to the services: beforeClose still finds the company and its parameters, while
// afterClose finds the company cleared but the parameters still current, since these are reset
// last.
void Params::close() {
    runService(services().beforeClose);
    PrefManager::clearCurrentCompany();
    runService(services().afterClose);
    globals().showExtra = false;
    ParamsLocal::clearCurrent();
    currentInstance().reset();
}

QCoro::Task<> Params::changeCurrentMagazzino(QString code) {
    if (!rights.articoli_saldimag)
        co_return;
    // Set before the first suspension, so code running during the save below already sees the new
    // warehouse.
    currentMagazzino = code;
    // The local shared pointer keeps the settings alive across the co_await, even if
    // clearCurrent() runs meanwhile.
    if (const auto local = ParamsLocal::current())
        co_await local->changeCurrentMagazzino(code);
    // Fired after the save, so listeners find the instance and the stored settings in agreement.
    // It is also fired without device-local settings, when the choice lives in this instance
    // alone.
    eventbus().fire(CurrentMagazzinoChangedEvent{});
}

bool Params::useFixedClienteFornitore() const {
    return StringUtils::isNotEmpty(fixedClienteFornitore());
}

QString Params::fixedFlagCF() const {
    return StringUtils::isEmpty(clienteFornitoreKey) ? QStringLiteral("N") : clienteFornitoreKey.left(1);
}

// Skips the leading kind letter and takes at most five characters: "C00012" gives "00012", while
// fixedFlagCF gives "C" for the same key.
QString Params::fixedClienteFornitore() const {
    return StringUtils::isEmpty(clienteFornitoreKey) ? QStringLiteral("") : clienteFornitoreKey.mid(1, 5);
}

// Either right is enough: a minimum margin or a reference price list.
bool Params::useMargineMin() const {
    return NumUtils::isNotEmpty(rights.documenti_marginemin) ||
           StringUtils::isNotEmpty(rights.articoli_listinorif);
}

bool Params::canDownMargineMin() const {
    return useMargineMin() && rights.documenti_marginemin_candown;
}

bool Params::checkCassa1() const {
    return StringUtils::isNotEmpty(cassa1);
}

// Any value but "A" and "B" leaves it off, including the default "N".
bool Params::useFido() const {
    return fidoTipo == QLatin1String("A") || fidoTipo == QLatin1String("B");
}

std::optional<int> Params::numeroCassaDaPagamento(const QString& pagamento) const {
    // An unset register has an empty payment, which would equal an empty code and wrongly give
    // that register's number.
    if (StringUtils::isEmpty(pagamento))
        return std::nullopt;
    // The position gives the register number, so the order must stay 1 to 6: a match at index 2
    // returns 3. When two registers share a payment, the lower number wins.
    const std::array<const QString*, 6> pagamenti = {&cassa1Pagamento, &cassa2Pagamento, &cassa3Pagamento,
                                                     &cassa4Pagamento, &cassa5Pagamento, &cassa6Pagamento};
    for (std::size_t i = 0; i < pagamenti.size(); ++i) {
        if (*pagamenti[i] == pagamento)
            return int(i) + 1;
    }
    return std::nullopt;
}

bool Params::pagamentoIsFavourite(const QString& pagamento) const {
    // Needed here as well, because an unset sospesiPagamento would equal an empty code.
    if (StringUtils::isEmpty(pagamento))
        return false;
    return numeroCassaDaPagamento(pagamento).has_value() || pagamento == sospesiPagamento;
}

bool Params::isValid() {
    return current() != nullptr;
}

bool Params::canPreOrdini() {
    return onCurrent(
        [](const Params& p) { return p.rights.articoli_preordini && !p.rights.articoli_hide_saldimag; });
}

// Permissions::parse already clears articoli_rettifiche when balances are hidden; testing both
// keeps the rule true for rights filled in another way.
bool Params::canRettificaSaldi() {
    return onCurrent(
        [](const Params& p) { return p.rights.articoli_rettifiche && !p.rights.articoli_hide_saldimag; });
}

bool Params::canArticoliEdit() {
    return onCurrent([](const Params& p) { return p.rights.articoli_edit; });
}

bool Params::canArticoliEtichette() {
    return onCurrent([](const Params& p) { return p.rights.articoli_labels_print; });
}

bool Params::canArticoliEtichetteEx() {
    return canArticoliEtichette() && PrefManager::usePrinterLabelArticoli();
}

bool Params::forceExtra() {
    return onCurrent([](const Params& p) { return p.rights.forceextra; });
}

bool Params::haveShippyProToken() {
    return onCurrent([](const Params& p) { return StringUtils::isNotEmpty(p.shippyProToken); });
}

bool Params::takeVerificheDocAsDraftedDoc() {
    return isCustomMerivost() || isCustomQuelvaro();
}

// The variant follows the installation code in matricola, not aziendaName, so renaming the company
// does not change it.
bool Params::isCustomer(CustomerVariants::Customer customer) const {
    return CustomerVariants::matches(customer, matricola);
}

bool Params::isCurrentCustomer(CustomerVariants::Customer customer) {
    return onCurrent([customer](const Params& p) { return p.isCustomer(customer); });
}
