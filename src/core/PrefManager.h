#pragma once

#include "core/Company.h"
#include "core/PreferenceChoices.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class ViewContext;

// The settings that belong to this device rather than to a company's data: the configured
// companies, the device identity, printers and scanner, the article-list filters and layout, and
// the first-run mark. It also holds the current company and, for the whole run, whether the ERP
// server is reached at its local or its remote address.
//
// Every write the store accepts fires SettingsChanged. The one instance is the change notifier of
// the views that follow the article layout.
class PrefManager : public QObject {
    Q_OBJECT
public:
    static PrefManager& instance();

    // Set-up and identity
    static void initialize();
    static QString deviceId();
    static bool haveDeviceId();
    static bool canReadDeviceIdFromPreference();
    static std::optional<QString> deviceToken();
    static bool _changeDeviceId(const QString& value);

    // Readers: the store is read at every call; absent keys give their defaults.
    static QString printerBluetooth();
    static QString printerIP();
    static QString printerScontriniIP();
    static QString printerLabelDocumentiIP();
    static QString printerLabelArticoliIP();
    static QString barcodeScannerBluetooth();

    static PrinterType printer();
    static PrinterScontriniType printerScontrini();
    static PrinterLabelDocumentiType printerLabelDocumenti();
    static PrinterLabelArticoliType printerLabelArticoli();
    static BarcodeScannerType barcodeScanner();
    static LayoutType articoliLayoutType();

    static bool firstRun();
    // The default is the isGuest flag of the open company's server parameters.
    static bool prezziLordi(bool isGuest);
    static bool articoliFilterSoloDisponibili();
    static bool articoliFilterSoloEsistenti();
    static bool articoliFilterEmptyList();
    static bool articoliFilterInventarioMerci();
    static bool articoliFilterInventarioServizi();
    static bool articoliFilterInventarioCosti();
    static bool clientiFornitoriFilterTipoAnagraficaNormale();
    static bool clientiFornitoriFilterTipoAnagraficaLead();
    static bool clientiFornitoriFilterTipoAnagraficaPatrimoniale();

    static int articoliPrintLabelsReportId();

    static bool usePrinter(bool receipt);
    static bool usePrinterLabelArticoli();
    static bool usePrinterLabelDocumenti();
    static bool barcodeScannerIsIntegrated();
    // A keyboard-wedge scanner slower than a quick person's typing has been read on this device.
    static bool slowScannerInUse();
    static bool canPrintRicevutaIncassoPagamento();

    static QString printerDescription();
    static QString printerScontriniDescription();
    static QString printerLabelDocumentiDescription();
    static QString printerLabelArticoliDescription();
    static QString barcodeScannerDescription();

    // Writers: true when the store accepted the value.
    static bool changePrinter(PrinterType value);
    static bool changePrinterBluetooth(const QString& value);
    static bool changePrinterIP(const QString& value);
    static bool changePrinterScontrini(PrinterScontriniType value);
    static bool changePrinterScontriniIP(const QString& value);
    static bool changePrinterLabelDocumenti(PrinterLabelDocumentiType value);
    static bool changePrinterLabelDocumentiIP(const QString& value);
    // Changing who prints article labels forgets the label report chosen for the current company.
    static bool changePrinterLabelArticoli(PrinterLabelArticoliType value);
    static bool changePrinterLabelArticoliIP(const QString& value);
    // An id that is none or not positive removes the current company's choice.
    static bool changeArticoliPrintLabelsReportId(std::optional<int> id);
    static bool changeBarcodeScanner(BarcodeScannerType value);
    static bool changeSlowScannerInUse();
    static void changeArticoliLayoutType(LayoutType value);
    static bool changeFirstRun();
    static bool changePrezziLordi(bool value);
    static bool changeArticoliFilterSoloDisponibili(bool value);
    static bool changeArticoliFilterSoloEsistenti(bool value);
    static bool changeArticoliFilterEmptyList(bool value);
    static bool changeArticoliFilterInventarioMerci(bool value);
    static bool changeArticoliFilterInventarioServizi(bool value);
    static bool changeArticoliFilterInventarioCosti(bool value);

    // Companies. Each throws std::logic_error while the store is not open; a stored list that is
    // not valid JSON throws std::runtime_error.
    static QList<Company> fetchCompanies();
    static bool addCompany(const Company& company);
    static bool updateCompany(const Company& company);
    static bool existCompany(const QString& name);
    // Removes the company from the list and deletes its database files (`path` names them); a failure
    // is shown as a toast.
    static void removeCompany(ViewContext& context, const QString& name, const QString& path);

    // Addresses and the current company
    static const std::optional<Company>& currentCompany();
    // Makes the company current, fixes the device id and asks which tunnel serves its host. Without a
    // stored device id it reads the open company database (DatabaseInvalidError when none is open).
    static QCoro::Task<> selectCompany(Company company);
    // Leaving a company also forgets the time of the last address switch.
    static void clearCurrentCompany();

    static bool useLocalUrl();
    static QString servicesHost(bool useLocal);
    static QString serviceUrl();
    static bool canSwitchLocalRemote();
    static void switchLocalRemoteUrl();
    static QString printerLabelArticoliOrvanePOS();

    // What choosing and removing a company needs of the company database and of the cloud service;
    // the layers that own them register it at start-up. Without it those steps fail.
    struct CompanyServices {
        // The device id of the open company database's first parameters row that names one; throws
        // DatabaseInvalidError when no database is open.
        std::function<std::optional<QString>()> firstParamsDeviceId;
        // Whether the tunnel service publishes the host in its newer form; none without an answer.
        std::function<QCoro::Task<std::optional<bool>>(QString host)> usesTunnel2;
        // Deletes the database files of the company path.
        std::function<void(const QString& path)> deleteDatabase;
    };
    static void setCompanyServices(CompanyServices services);

    // Back to the state of a new process (tests); the registered services stay.
    static void resetForTests();

Q_SIGNALS:
    void articoliLayoutTypeChanged();

private:
    PrefManager() = default;
};
