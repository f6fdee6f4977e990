/*
 * Keeps settings in a preference store, along with the selected company and the choice between its
 * local and remote address. Reads go through stored and its typed variants, with a fallback when
 * nothing is stored; changes go through write and removeKey, which fire SettingsChanged once the
 * store accepts them. initialize has to run first: before it, settings read as their defaults,
 * changes are refused and the company list functions throw. Selecting a company settles the device
 * id and may ask a service about its tunnel. The selection and the address choice live in memory
 * only.
 */
#include "core/PrefManager.h"

#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CompanyList.h"
#include "core/Environment.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/PreferenceStore.h"
#include "core/ServiceAddress.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <stdexcept>

namespace {
namespace key {
// These texts are the names in the store, and some differ from the identifiers beside them.
// Changing one leaves the old entry unread, and the setting falls back to its default on
// installations that already have it.
const QString companiesList = QStringLiteral("companies_list");
const QString deviceId = QStringLiteral("deviceId");
const QString deviceToken = QStringLiteral("deviceToken");
const QString firstRun = QStringLiteral("firstRun");
const QString printer = QStringLiteral("printer");
const QString printerBluetooth = QStringLiteral("printerBluetooth");
const QString printerIP = QStringLiteral("printerIP");
const QString printerScontrini = QStringLiteral("printerScontrini");
const QString printerScontriniIP = QStringLiteral("printerScontriniIP");
const QString printerLabel = QStringLiteral("printerLabel");
const QString printerLabelIP = QStringLiteral("printerLabelIP");
const QString printerLabelArticoli = QStringLiteral("printerLabelArticoli");
const QString printerLabelArticoliIP = QStringLiteral("printerLabelArticoliIP");
const QString articoliPrintLabelsReportId = QStringLiteral("articoliPrintLabelsReportId");
const QString barcodeScanner = QStringLiteral("barcodeScanner");
const QString barcodeScannerBluetooth = QStringLiteral("barcodeScannerBluetooth");
const QString slowScannerInUse = QStringLiteral("barcodeScannerSlowInUse");
const QString articoliLayoutType = QStringLiteral("articoliLayoutType");
const QString soloDisponibili = QStringLiteral("articoliFilterSoloDisponibili");
const QString soloEsistenti = QStringLiteral("articoliFilterSoloEsistenti");
const QString emptyList = QStringLiteral("articoliFilterEmptyList");
const QString inventarioMerci = QStringLiteral("articoliFilterInventarioMerci");
const QString inventarioServizi = QStringLiteral("articoliFilterInventarioServizi");
const QString inventarioCosti = QStringLiteral("articoliFilterInventarioCosti");
const QString prezziLordi = QStringLiteral("prezziLordi");
const QString anagraficaNormali = QStringLiteral("clientiFornitoriFilterTipoAnagraficaNormali");
const QString anagraficaLead = QStringLiteral("clientiFornitoriFilterTipoAnagraficaLead");
const QString anagraficaPatrimoniali = QStringLiteral("clientiFornitoriFilterTipoAnagraficaPatrimoniali");
} // namespace key

const QString noPrinter = QStringLiteral("Nessuna stampante");
// Least time between two switches; canSwitchLocalRemote wants more than this, so exactly 10000 ms
// is still refused.
constexpr qint64 switchIntervalMs = 10000;

// The mutable state shared by the functions below. store is empty until initialize, and a null
// lastSwitch means that no earlier switch has to be waited out.
struct State {
    std::unique_ptr<PreferenceStore> store;
    std::optional<Company> company;
    bool useLocal = false; // the run starts on the remote address
    QDateTime lastSwitch;
};

State& state() {
    static State value;
    return value;
}

bool isBlank(const QString& text) {
    return StringUtils::isEmpty(text);
}

bool isBlank(const std::optional<QString>& text) {
    return !text || isBlank(*text);
}

QVariant stored(const QString& name) {
    // An invalid variant stands for nothing stored, and callers test isValid to tell it from a
    // stored blank or false.
    return state().store ? state().store->value(name) : QVariant();
}

QString storedText(const QString& name) {
    return stored(name).toString();
}

bool storedFlag(const QString& name, bool defaultValue) {
    const QVariant value = stored(name);
    // A stored false wins over a default of true; only a missing entry takes the default.
    return value.isValid() ? value.toBool() : defaultValue;
}

std::optional<int> storedInt(const QString& name) {
    // toInt also fails on a missing entry or a text that is no number, so a stored 0 stays apart
    // from none.
    bool ok = false;
    const int value = stored(name).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

template <typename E> E storedChoice(const QString& name) {
    return choiceAt<E>(storedInt(name));
}

bool announce(bool accepted) {
    if (accepted)
        eventbus().fire(SettingsChanged{});
    return accepted;
}

bool write(const QString& name, const QVariant& value) {
    // Without a store the && stops here: the result is false and no event is fired.
    return state().store && announce(state().store->write(name, value));
}

bool removeKey(const QString& name) {
    return state().store && announce(state().store->remove(name));
}

template <typename E> bool writeChoice(const QString& name, E value) {
    // The number of the enumerator is what gets stored, so renumbering an enum changes the meaning
    // of entries already written.
    return write(name, static_cast<int>(value));
}

QString perCompanyKey(const QString& name) {
    const auto& company = state().company;
    // With a company named Alfa selected, articoliPrintLabelsReportId becomes
    // articoliPrintLabelsReportId-Alfa; with none, or an empty name, the bare key is used.
    return company && !company->name.isEmpty() ? name + QLatin1Char('-') + company->name : name;
}

// For the company list functions, where a missing store must not pass for an empty list.
void requireStore() {
    if (!state().store)
        throw std::logic_error("Preferences not initialized, please call \"initialize\" method.");
}

// The stored list; no items when none is stored.
CompanyList storedCompanies() {
    requireStore();
    const QVariant text = stored(key::companiesList);
    if (!text.isValid())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toString().toUtf8(), &error);
    // Damaged text throws instead of reading as no companies; otherwise the next addCompany would
    // write a list with only the new one over it.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    return CompanyList::fromJson(document.object());
}

bool writeCompanies(const CompanyList& list) {
    return write(key::companiesList,
                 QString::fromUtf8(QJsonDocument(list.toJson()).toJson(QJsonDocument::Compact)));
}

bool currentCompanyHasLocalHost() {
    return state().company && !isBlank(state().company->localHost);
}

QString randomDeviceId() {
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 36; ++i)
        id += alphabet.at(static_cast<int>(QRandomGenerator::system()->bounded(alphabet.size())));
    return id;
}

PrefManager::CompanyServices& companyServices() {
    static PrefManager::CompanyServices registered;
    return registered;
}

template <typename Service> const Service& required(const Service& service) {
    if (!service)
        throw std::logic_error("the company services are not registered");
    return service;
}

// Settles globals().deviceId from the first source that has one: outside DEV the stored id, then
// the firstParamsDeviceId service, then the value globals already holds, and last a random one. In
// DEV the first two are passed over. Whatever is chosen, other than the stored id itself, is
// written back, so later starts outside DEV find it.
void fixDeviceId() {
    const bool development = environment() == Environment::DEV;
    if (!development && PrefManager::haveDeviceId()) {
        globals().deviceId = PrefManager::deviceId();
        return;
    }
    if (!development) {
        if (auto id = required(companyServices().firstParamsDeviceId)())
            globals().deviceId = *id;
    }
    if (isBlank(globals().deviceId))
        globals().deviceId = randomDeviceId();
    // A refused write is only logged, as the id in globals still serves this run.
    if (!PrefManager::_changeDeviceId(globals().deviceId))
        qWarning() << "The preference store refused the device id";
}

// A tunnel2 of true is final, while false or unknown is asked again at each selection. The blank
// test comes before the look at the first character because host may be absent.
bool needsTunnelGeneration(const Company& company) {
    return !company.tunnel2.value_or(false) && !isBlank(company.host) &&
           !company.host->startsWith(QLatin1Char('@'));
}

QCoro::Task<> askTunnelGeneration() {
    if (!state().company || !needsTunnelGeneration(*state().company))
        co_return;
    // Copied, because the company in state may be replaced or cleared during the await, and the
    // name then tells whether the answer still applies.
    const QString name = state().company->name;
    auto asking = required(companyServices().usesTunnel2)(*state().company->host);
    // No answer leaves tunnel2 as it was. An answer goes to the company in memory; the stored list
    // is not written here.
    const std::optional<bool> tunnel2 = co_await std::move(asking);
    // The user may have left the company while the cloud service answered.
    if (tunnel2 && state().company && state().company->name == name)
        state().company->tunnel2 = *tunnel2;
}
} // namespace

PrefManager& PrefManager::instance() {
    static PrefManager* value = new PrefManager(); // lives for the whole process
    return *value;
}

void PrefManager::initialize() {
    state().store = std::make_unique<PreferenceStore>(AppPaths::preferencesFile());
    // The token is made once and kept, since a later start finds it not blank.
    if (isBlank(storedText(key::deviceToken)) && !write(key::deviceToken, StringUtils::newGUID()))
        qWarning() << "The preference store refused the device token";
}

QString PrefManager::deviceId() {
    return storedText(key::deviceId);
}

bool PrefManager::haveDeviceId() {
    return !isBlank(deviceId());
}

bool PrefManager::canReadDeviceIdFromPreference() {
    return environment() != Environment::DEV;
}

std::optional<QString> PrefManager::deviceToken() {
    // Unlike deviceId, tells a missing entry, given as none, from a blank one.
    const QVariant value = stored(key::deviceToken);
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

bool PrefManager::_changeDeviceId(const QString& value) {
    return write(key::deviceId, value);
}

QString PrefManager::printerBluetooth() {
    return storedText(key::printerBluetooth);
}
QString PrefManager::printerIP() {
    return storedText(key::printerIP);
}
QString PrefManager::printerScontriniIP() {
    return storedText(key::printerScontriniIP);
}
QString PrefManager::printerLabelDocumentiIP() {
    return storedText(key::printerLabelIP);
}
QString PrefManager::printerLabelArticoliIP() {
    return storedText(key::printerLabelArticoliIP);
}
QString PrefManager::barcodeScannerBluetooth() {
    return storedText(key::barcodeScannerBluetooth);
}

PrinterType PrefManager::printer() {
    return storedChoice<PrinterType>(key::printer);
}
PrinterScontriniType PrefManager::printerScontrini() {
    return storedChoice<PrinterScontriniType>(key::printerScontrini);
}
PrinterLabelDocumentiType PrefManager::printerLabelDocumenti() {
    return storedChoice<PrinterLabelDocumentiType>(key::printerLabel);
}
PrinterLabelArticoliType PrefManager::printerLabelArticoli() {
    return storedChoice<PrinterLabelArticoliType>(key::printerLabelArticoli);
}
BarcodeScannerType PrefManager::barcodeScanner() {
    return storedChoice<BarcodeScannerType>(key::barcodeScanner);
}
LayoutType PrefManager::articoliLayoutType() {
    return storedChoice<LayoutType>(key::articoliLayoutType);
}

bool PrefManager::firstRun() {
    return storedFlag(key::firstRun, true);
}
bool PrefManager::prezziLordi(bool isGuest) {
    // isGuest only supplies the default; once a value is stored it counts for guests and others
    // alike.
    return storedFlag(key::prezziLordi, isGuest);
}
bool PrefManager::articoliFilterSoloDisponibili() {
    return storedFlag(key::soloDisponibili, false);
}
bool PrefManager::articoliFilterSoloEsistenti() {
    return storedFlag(key::soloEsistenti, false);
}
bool PrefManager::articoliFilterEmptyList() {
    return storedFlag(key::emptyList, false);
}
bool PrefManager::articoliFilterInventarioMerci() {
    // The one inventario filter that is on when nothing is stored.
    return storedFlag(key::inventarioMerci, true);
}
bool PrefManager::articoliFilterInventarioServizi() {
    return storedFlag(key::inventarioServizi, false);
}
bool PrefManager::articoliFilterInventarioCosti() {
    return storedFlag(key::inventarioCosti, false);
}
bool PrefManager::clientiFornitoriFilterTipoAnagraficaNormale() {
    return storedFlag(key::anagraficaNormali, true);
}
bool PrefManager::clientiFornitoriFilterTipoAnagraficaLead() {
    return storedFlag(key::anagraficaLead, false);
}
bool PrefManager::clientiFornitoriFilterTipoAnagraficaPatrimoniale() {
    return storedFlag(key::anagraficaPatrimoniali, false);
}

int PrefManager::articoliPrintLabelsReportId() {
    // 0 means no report chosen; the setter removes the entry rather than storing 0 or less.
    return storedInt(perCompanyKey(key::articoliPrintLabelsReportId)).value_or(0);
}

bool PrefManager::usePrinter(bool receipt) {
    return receipt ? printerScontrini() != PrinterScontriniType::NONE : printer() != PrinterType::NONE;
}
bool PrefManager::usePrinterLabelArticoli() {
    return printerLabelArticoli() != PrinterLabelArticoliType::none;
}
bool PrefManager::usePrinterLabelDocumenti() {
    return printerLabelDocumenti() != PrinterLabelDocumentiType::none;
}
bool PrefManager::barcodeScannerIsIntegrated() {
    return barcodeScanner() == BarcodeScannerType::integrated;
}
bool PrefManager::slowScannerInUse() {
    return storedFlag(key::slowScannerInUse, false);
}
bool PrefManager::canPrintRicevutaIncassoPagamento() {
    return usePrinter(false) && printer() == PrinterType::BLUETOOTH;
}

QString PrefManager::printerDescription() {
    // Without a default label the compiler can warn about an enumerator that was left out; a value
    // with no case of its own ends at noPrinter.
    switch (printer()) {
    case PrinterType::BLUETOOTH:
        return QStringLiteral("Bluetooth: ") + printerBluetooth();
    case PrinterType::PDF:
        return QStringLiteral("PDF");
    case PrinterType::PRINTHAND:
        return QStringLiteral("PrintHand");
    case PrinterType::EPSON_ETHERNET:
        return QStringLiteral("Epson Ethernet: ") + printerIP();
    case PrinterType::NONE:
        break;
    }
    return noPrinter;
}

QString PrefManager::printerScontriniDescription() {
    return printerScontrini() == PrinterScontriniType::EPSON_ETHERNET
               ? QStringLiteral("Epson Ethernet: ") + printerScontriniIP()
               : noPrinter;
}

QString PrefManager::printerLabelDocumentiDescription() {
    return printerLabelDocumenti() == PrinterLabelDocumentiType::zebra_ethernet
               ? QStringLiteral("Zebra Ethernet: ") + printerLabelDocumentiIP()
               : noPrinter;
}

QString PrefManager::printerLabelArticoliDescription() {
    switch (printerLabelArticoli()) {
    case PrinterLabelArticoliType::orvane_plus:
        return QStringLiteral("Orvane Plus");
    case PrinterLabelArticoliType::orvane_pos:
        return QStringLiteral("Orvane POS: ") + printerLabelArticoliIP();
    case PrinterLabelArticoliType::none:
        break;
    }
    return noPrinter;
}

QString PrefManager::barcodeScannerDescription() {
    switch (barcodeScanner()) {
    case BarcodeScannerType::usb:
        return QStringLiteral("USB");
    case BarcodeScannerType::bluetooth:
        return QStringLiteral("Bluetooth: ") + barcodeScannerBluetooth();
    case BarcodeScannerType::integrated:
        return QStringLiteral("Integrato");
    case BarcodeScannerType::none:
        break;
    }
    return QStringLiteral("Nessuno scanner");
}

bool PrefManager::changePrinter(PrinterType value) {
    return writeChoice(key::printer, value);
}
bool PrefManager::changePrinterBluetooth(const QString& value) {
    return write(key::printerBluetooth, value);
}
bool PrefManager::changePrinterIP(const QString& value) {
    return write(key::printerIP, value);
}
bool PrefManager::changePrinterScontrini(PrinterScontriniType value) {
    return writeChoice(key::printerScontrini, value);
}
bool PrefManager::changePrinterScontriniIP(const QString& value) {
    return write(key::printerScontriniIP, value);
}
bool PrefManager::changePrinterLabelDocumenti(PrinterLabelDocumentiType value) {
    return writeChoice(key::printerLabel, value);
}
bool PrefManager::changePrinterLabelDocumentiIP(const QString& value) {
    return write(key::printerLabelIP, value);
}

bool PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType value) {
    // False here means nothing to do, not a refused write, and the chosen label report is kept.
    if (value == printerLabelArticoli())
        return false;
    // Drops the report id chosen for the former printer, under the selected company's key only.
    // The removal and the write below each announce themselves, so listeners can hear
    // SettingsChanged first while the old printer is still stored.
    changeArticoliPrintLabelsReportId(std::nullopt);
    return writeChoice(key::printerLabelArticoli, value);
}

bool PrefManager::changePrinterLabelArticoliIP(const QString& value) {
    return write(key::printerLabelArticoliIP, value);
}

bool PrefManager::changeArticoliPrintLabelsReportId(std::optional<int> id) {
    const QString name = perCompanyKey(key::articoliPrintLabelsReportId);
    // None, 0 and negative ids all remove the entry, which articoliPrintLabelsReportId then reads
    // as 0.
    return id && *id > 0 ? write(name, *id) : removeKey(name);
}

bool PrefManager::changeBarcodeScanner(BarcodeScannerType value) {
    return writeChoice(key::barcodeScanner, value);
}

bool PrefManager::changeSlowScannerInUse() {
    // Goes one way: no function here stores false again.
    return write(key::slowScannerInUse, true);
}

void PrefManager::changeArticoliLayoutType(LayoutType value) {
    writeChoice(key::articoliLayoutType, value);
    // A signal needs an object, so it goes out on the singleton, and receivers have to connect to
    // instance(). It comes on top of the SettingsChanged fired by an accepted write.
    Q_EMIT instance().articoliLayoutTypeChanged();
}

bool PrefManager::changeFirstRun() {
    return write(key::firstRun, false);
}
bool PrefManager::changePrezziLordi(bool value) {
    return write(key::prezziLordi, value);
}
bool PrefManager::changeArticoliFilterSoloDisponibili(bool value) {
    return write(key::soloDisponibili, value);
}
bool PrefManager::changeArticoliFilterSoloEsistenti(bool value) {
    return write(key::soloEsistenti, value);
}
bool PrefManager::changeArticoliFilterEmptyList(bool value) {
    return write(key::emptyList, value);
}
bool PrefManager::changeArticoliFilterInventarioMerci(bool value) {
    return write(key::inventarioMerci, value);
}
bool PrefManager::changeArticoliFilterInventarioServizi(bool value) {
    return write(key::inventarioServizi, value);
}
bool PrefManager::changeArticoliFilterInventarioCosti(bool value) {
    return write(key::inventarioCosti, value);
}

QList<Company> PrefManager::fetchCompanies() {
    return storedCompanies().items.value_or(QList<Company>());
}

bool PrefManager::addCompany(const Company& company) {
    // Appends without looking for the same name; existCompany is the test to make beforehand.
    CompanyList list = storedCompanies();
    if (!list.items)
        list.items.emplace();
    list.items->append(company);
    return writeCompanies(list);
}

bool PrefManager::updateCompany(const Company& company) {
    // Without this, a missing store would look like a missing list and return false instead of
    // throwing.
    requireStore();
    if (!stored(key::companiesList).isValid())
        return false;
    CompanyList list = storedCompanies();
    if (list.items) {
        const auto found =
            std::find_if(list.items->begin(), list.items->end(),
                         [&company](const Company& item) { return item.name == company.name; });
        if (found != list.items->end())
            *found = company;
    }
    // Written back even when no name matched, so true says that the store took the list, not that
    // a company changed.
    return writeCompanies(list);
}

bool PrefManager::existCompany(const QString& name) {
    requireStore();
    if (isBlank(name))
        return false;
    // Looser than updateCompany and removeCompany, which compare names exactly: " Alfa" and "alfa"
    // count as the same company here.
    const QString wanted = name.trimmed().toLower();
    const QList<Company> companies = fetchCompanies();
    return std::any_of(companies.begin(), companies.end(),
                       [&wanted](const Company& item) { return item.name.trimmed().toLower() == wanted; });
}

void PrefManager::removeCompany(ViewContext& context, const QString& name, const QString& path) {
    // Outside the try, so a missing initialize reaches the caller; failures further down end in a
    // toast.
    requireStore();
    if (name.isEmpty())
        return;
    try {
        CompanyList list = storedCompanies();
        if (list.items)
            list.items->removeIf([&name](const Company& item) { return item.name == name; });
        // Keep the database while the list still names the company.
        if (!writeCompanies(list))
            throw std::runtime_error("the preference store refused the companies list");
        required(companyServices().deleteDatabase)(path);
    } catch (const std::exception& e) {
        qDebug() << "removeCompany:" << e.what();
        context.toast(QStringLiteral("Si è verificato un errore, provare a riavviare l'applicazione"));
    }
}

void PrefManager::setCompanyServices(CompanyServices services) {
    // Needed before selectCompany and removeCompany, which reach these services through required.
    companyServices() = std::move(services);
}

const std::optional<Company>& PrefManager::currentCompany() {
    return state().company;
}

QCoro::Task<> PrefManager::selectCompany(Company company) {
    // The company and the device id are in place before the first suspension; only the tunnel
    // answer may come later. The argument is taken by value because a coroutine can outlive what a
    // reference would point to.
    state().company = std::move(company);
    fixDeviceId();
    co_await askTunnelGeneration();
}

void PrefManager::clearCurrentCompany() {
    state().company.reset();
    // Lets the next company switch at once instead of waiting out the interval; useLocal is left
    // as it is.
    state().lastSwitch = QDateTime();
}

bool PrefManager::useLocalUrl() {
    // useLocal outlives a change of company, so the local host is checked at each call; a company
    // without one gets its remote address.
    return state().useLocal && currentCompanyHasLocalHost();
}

QString PrefManager::servicesHost(bool useLocal) {
    const auto& company = state().company;
    if (!company)
        return QStringLiteral("localhost");
    // An unknown tunnel2 counts as false until askTunnelGeneration has an answer.
    return ServiceAddress::erpHost(useLocal ? company->localHost : company->host, useLocal,
                                   company->tunnel2.value_or(false));
}

QString PrefManager::serviceUrl() {
    return servicesHost(useLocalUrl()) + QStringLiteral("/mobile");
}

bool PrefManager::canSwitchLocalRemote() {
    const QDateTime& last = state().lastSwitch;
    const bool waited = last.isNull() || last.msecsTo(Clock::now()) > switchIntervalMs;
    return waited && currentCompanyHasLocalHost();
}

void PrefManager::switchLocalRemoteUrl() {
    if (!canSwitchLocalRemote())
        return;
    // Time and choice are set before the event, so a handler that asks for serviceUrl gets the new
    // address and one that asks canSwitchLocalRemote is told to wait.
    state().lastSwitch = Clock::now();
    state().useLocal = !state().useLocal;
    eventbus().fire(NetworkRemoteLocalChangedEvent{});
}

QString PrefManager::printerLabelArticoliOrvanePOS() {
    return ServiceAddress::labelService(printerLabelArticoliIP());
}

void PrefManager::resetForTests() {
    // Drops the store too, so initialize has to run again; the services set by setCompanyServices
    // stay, as they live outside State.
    state() = State{};
}
