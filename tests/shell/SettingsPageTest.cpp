/*
 * Runs the settings page inside the app, with a company database, a fake ERP server and a fake
 * cloud, and checks the rows, the dialogs they open and what ends up in PrefManager. openSettings
 * prepares the company parameters and brings the page up; tests that need other preferences,
 * another environment or a cloud login set these first. Rows are found by their title, tapped, and
 * read again after the dialogs have closed. The company and update-date rows also react to quick
 * series of taps, so the pauses between taps are part of what those tests check.
 */
#include "DialogDriver.h"
#include "HomePageFixture.h"
#include "QtPrinters.h"

#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/Environment.h"
#include "core/Globals.h"
#include "core/Locator.h"
#include "core/PrefManager.h"
#include "shell/OverlayRoute.h"
#include "shell/PreferenceInfoText.h"
#include "shell/SelectPage.h"
#include "shell/SettingsPage.h"
#include "shell/SettingsState.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/FakeCloud.h"
#include "support/RecordingBleClient.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/ChoiceDialog.h"
#include "widgets/DialogsTitle.h"
#include "widgets/FieldDialog.h"
#include "widgets/WaitingDialog.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Written into the company parameters by openSettings and expected again as the last part of the
// backup's upload path.
const QString matricola = QStringLiteral("MAT-77");

// Takes the addresses handed to the system's handler, so that nothing is opened for real.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    // The slot is called by its name through the meta-object system. This is why the class needs
    // Q_OBJECT, and why the moc output is included at the end of the file.
    void open(const QUrl& url) { opened << url; }
};

class SettingsPageTest : public ::testing::Test, protected HomePageFixture {
protected:
    ~SettingsPageTest() override {
        // The cloud client and the environment are global, so they are put back after each test,
        // including those that never started the cloud. Otherwise a DEV environment would leak
        // into the tests that follow.
        CloudApi::finalize();
        setEnvironment(Environment::PROD);
    }

    // Opens the company with the rights and the settings page over its home page.
    void openSettings(const QVariantMap& rights = {}, QVariantMap columns = {}, int width = 400) {
        // These two columns are set last and so replace any value the caller passed for them. The
        // other columns reach the parameters unchanged.
        columns.insert(QStringLiteral("aziendaName"), QStringLiteral("Rossi Spa"));
        columns.insert(QStringLiteral("matricola"), matricola);
        // The parameters are opened before the app is shown, so the home page and the settings
        // page are built with the rights already in force.
        openParams(rights, columns);
        show(width, 720);
        static_cast<void>(launch(app->pushNamed(QStringLiteral("/settings"))));
        // A failed assertion leaves only this helper and not the test that called it; page then
        // stays null.
        ASSERT_TRUE(processEventsUntil([&] { return qobject_cast<SettingsPage*>(app->currentPage()); }));
        page = qobject_cast<SettingsPage*>(app->currentPage());
        processEventsFor(350ms);
    }

    PreferenceInfoText* row(const QString& title) const { return page->state()->row(title); }
    void tap(const QString& title) const { QTest::mouseClick(row(title), Qt::LeftButton); }

    static ChoiceDialog* choiceShown() {
        ChoiceDialog* dialog = nullptr;
        // The condition stores the dialog while it polls, so the pointer is null if none appears
        // in time.
        processEventsUntil([&] { return (dialog = DialogDriver::visible<ChoiceDialog>()) != nullptr; });
        // One more pass handles events still queued from the opening, before the caller clicks on
        // the dialog.
        QCoreApplication::processEvents();
        return dialog;
    }
    template <typename D> static D* shown() {
        D* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<D>()) != nullptr; });
        QCoreApplication::processEvents();
        return dialog;
    }
    // Accepts null, so a polled condition can use it at moments when no dialog is open.
    static QString titleOf(AlertDialog* dialog) { return dialog ? dialog->title() : QString(); }

    // Picks the option in the choice dialog of the row and, when an address is asked, answers it
    // (none closes the address dialog with ANNULLA).
    void choose(const QString& rowTitle, const QString& option, std::optional<QString> address = std::nullopt,
                const QString& addressTitle = {}) {
        tap(rowTitle);
        ChoiceDialog* dialog = choiceShown();
        ASSERT_NE(dialog, nullptr);
        DialogDriver::clickButton(dialog, option);
        // An empty address title means that the option needs no address. The short wait then
        // covers the storing of the choice and the update of the row.
        if (addressTitle.isEmpty()) {
            processEventsFor(50ms);
            return;
        }
        auto* field = shown<FieldDialog>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->title(), addressTitle);
        // An empty text and no text at all are different answers here: the first is confirmed with
        // OK, the second cancels the dialog.
        if (address) {
            DialogDriver::type(field, *address);
            DialogDriver::clickButton(field, QStringLiteral("OK"));
        } else {
            DialogDriver::clickButton(field, QStringLiteral("ANNULLA"));
        }
        // The dialog must have closed before the caller reads the preference, because the choice
        // is settled by its answer.
        processEventsUntil([] { return !DialogDriver::visible<FieldDialog>(); });
        processEventsFor(50ms);
    }

    // Five quick taps on the company row: the erase confirmation.
    AlertDialog* askToErase() const {
        for (int taps = 0; taps < SettingsState::companyTaps; ++taps)
            tap("Azienda");
        return shown<AlertDialog>();
    }

    QStringList toastTexts() const {
        QStringList texts;
        for (Toast* toast : app->toastHost()->toasts())
            texts << toast->text();
        return texts;
    }

    void startCloud() {
        cloud.configureClient();
        CloudApi::initialize();
        // The login completes in the event loop, so a test that went on without this wait could
        // ask for a backup too early.
        ASSERT_TRUE(processEventsUntil([] { return CloudApi::instance()->isLoggedIn(); }));
    }
    QString uploadPath() const { return QStringLiteral("/api2/orvback/backup/orvanemobile/") + matricola; }
    // Lists the backup archives still lying in the temporary folder. The pattern fits the name
    // that the upload test expects, database_fake erp.zip.
    static QStringList archivesLeft() {
        return QDir(AppPaths::tempDir()).entryList({QStringLiteral("database_*.zip")}, QDir::Files);
    }
    // Three quick taps on the update-date row, then the end of the waiting dialog.
    void sendBackup() {
        for (int taps = 0; taps < 3; ++taps)
            tap(QStringLiteral("Data aggiornamento"));
        // The waiting dialog has to be seen first. Without this step the next wait would succeed
        // at once, before the backup had even begun.
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<WaitingDialog>() != nullptr; }));
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<WaitingDialog>() == nullptr; }));
    }

    FakeCloud cloud;
    // The app owns the page; this pointer is only borrowed and is set by openSettings.
    SettingsPage* page = nullptr;
};

struct LayoutCase {
    // Used as the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool labelsRight;
    Environment environment;
    QStringList titles;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one SettingsPageTest already has.
class SettingsLayoutTest : public SettingsPageTest, public ::testing::WithParamInterface<LayoutCase> {};

// Builds the expected titles from top to bottom. They are compared as one list, so the order and
// the "-" entries count as well: 13 entries without the label printers, 14 with the article one
// and 15 with both.
QStringList allTitles(bool articleLabels, bool shippingLabels) {
    QStringList titles = {"Generale", "Azienda", "Versione", "Stampante", "Stampante scontrini"};
    if (articleLabels)
        titles << "Stampante etichette articoli";
    if (shippingLabels)
        titles << "Stampante etichette spedizioni";
    titles << "Scanner barcode"
           << "Progressivi"
           << "-"
           << "Sincronizzazione dati"
           << "Data aggiornamento"
           << "-"
           << "Informazioni su"
           << "Orvane Srl";
    return titles;
}

// The article label printer depends on the right alone, as both environments show it. The shipping
// label printer is expected only in the development case.
const LayoutCase layoutCases[] = {
    {"ProductionWithoutLabelRight", false, Environment::PROD, allTitles(false, false)},
    {"ProductionWithLabelRight", true, Environment::PROD, allTitles(true, false)},
    {"DevelopmentWithLabelRight", true, Environment::DEV, allTitles(true, true)},
};
} // namespace

TEST_P(SettingsLayoutTest, ShowsTheRowsThatTheRightAndTheEnvironmentAllow) {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("deployment/makerName"), QStringLiteral("Orvane Srl"));
    settings.setValue(QStringLiteral("deployment/makerWebAddress"), QStringLiteral("www.orvane.example"));
    settings.setValue(QStringLiteral("deployment/makerEmail"), QStringLiteral("info@orvane.example"));
    // Writes the values to the file now, while this object is still alive, so that the page finds
    // them when it opens.
    settings.sync();
    setEnvironment(GetParam().environment);
    openSettings({{"articoli_labels_print", GetParam().labelsRight}});
    EXPECT_EQ(page->state()->shownTitles(), GetParam().titles);
    EXPECT_EQ(row("Orvane Srl")->value(), QStringLiteral("www.orvane.example - info@orvane.example"));
}

INSTANTIATE_TEST_SUITE_P(Rights, SettingsLayoutTest, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPageTest, RowsShowTheCompanyTheVersionTheDevicesAndTheUpdateTime) {
    // Version, devices and parameters are all set before the page is opened, so the rows are
    // checked as first built and not after a change.
    globals().version = QStringLiteral("2.4.1");
    PrefManager::changePrinter(PrinterType::BLUETOOTH);
    PrefManager::changePrinterBluetooth(QStringLiteral("00:11:22:33:44:55"));
    PrefManager::changeBarcodeScanner(BarcodeScannerType::usb);
    openSettings({}, {{"updateData", "2024-03-05 14:07:00"}});
    EXPECT_EQ(row("Azienda")->value(), QStringLiteral("Rossi Spa"));
    EXPECT_EQ(row("Versione")->value(), QStringLiteral("2.4.1"));
    EXPECT_EQ(row("Stampante")->value(), QStringLiteral("Bluetooth: 00:11:22:33:44:55"));
    // No receipt printer was chosen in this test, so the row shows the text for none.
    EXPECT_EQ(row("Stampante scontrini")->value(), QStringLiteral("Nessuna stampante"));
    EXPECT_EQ(row("Scanner barcode")->value(), QStringLiteral("USB"));
    EXPECT_EQ(row("Progressivi")->value(), QStringLiteral("Visualizza e gestisci i progressivi"));
    // The stored time 2024-03-05 14:07:00 is shown with the day first and without the seconds.
    EXPECT_EQ(row("Data aggiornamento")->value(), QStringLiteral("05/03/2024 14:07"));
    EXPECT_TRUE(row("Data aggiornamento")->valueLabel()->isVisible());
}

TEST_F(SettingsPageTest, WithoutAnUpdateTimeTheDateRowHasNoSubtitle) {
    openSettings();
    EXPECT_TRUE(row("Data aggiornamento")->value().isEmpty());
    // The label must be hidden and not just blank, so that an empty line takes no room in the row.
    EXPECT_FALSE(row("Data aggiornamento")->valueLabel()->isVisible());
}

TEST_F(SettingsPageTest, ChoosingTheEpsonPrinterStoresItWithItsAddress) {
    openSettings();
    // The port is part of the address and is kept as typed, both in the preference and in the
    // row's text.
    choose("Stampante", "Epson Ethernet", "127.0.0.1:8081", "Indirizzo IP stampante");
    EXPECT_EQ(PrefManager::printer(), PrinterType::EPSON_ETHERNET);
    EXPECT_EQ(PrefManager::printerIP(), QStringLiteral("127.0.0.1:8081"));
    EXPECT_EQ(row("Stampante")->value(), QStringLiteral("Epson Ethernet: 127.0.0.1:8081"));
}

TEST_F(SettingsPageTest, AnEmptyOrCancelledAddressKeepsThePreviousChoice) {
    openSettings();
    // PDF needs no address and gives the test a known earlier choice, which the refused answers
    // below must leave alone.
    choose("Stampante", "PDF");
    EXPECT_EQ(row("Stampante")->value(), QStringLiteral("PDF"));
    // The three answers are an empty text, a text of blanks only, and none, which cancels the
    // dialog.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(QString()), std::optional<QString>(QStringLiteral("   ")),
          std::optional<QString>()}) {
        choose("Stampante", "Epson Ethernet", answer, "Indirizzo IP stampante");
        // Neither the new kind nor an address may be stored, so the kind can only be written once
        // the address has been accepted.
        EXPECT_EQ(PrefManager::printer(), PrinterType::PDF);
        EXPECT_EQ(PrefManager::printerIP(), QString());
        EXPECT_EQ(row("Stampante")->value(), QStringLiteral("PDF"));
    }
}

TEST_F(SettingsPageTest, ClosingAChoiceDialogChangesNothing) {
    PrefManager::changePrinter(PrinterType::PDF);
    openSettings();
    tap("Stampante");
    ChoiceDialog* dialog = choiceShown();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::click(dialog->findChild<DialogsTitle*>()->closeButton());
    ASSERT_TRUE(processEventsUntil([] { return !DialogDriver::visible<ChoiceDialog>(); }));
    processEventsFor(50ms);
    // Closing the choice must also end the sequence: no address is asked for an option that was
    // never picked.
    EXPECT_EQ(DialogDriver::visible<FieldDialog>(), nullptr);
    EXPECT_EQ(PrefManager::printer(), PrinterType::PDF);
}

TEST_F(SettingsPageTest, TheOtherPrintersStoreTheirKindAndAddress) {
    // The row for shipping labels needs the development environment together with the right given
    // below. Without them, choose would find no such row to tap.
    setEnvironment(Environment::DEV);
    openSettings({{"articoli_labels_print", true}});
    choose("Stampante scontrini", "Epson Ethernet", "10.0.0.5", "Indirizzo IP stampante");
    EXPECT_EQ(PrefManager::printerScontrini(), PrinterScontriniType::EPSON_ETHERNET);
    EXPECT_EQ(row("Stampante scontrini")->value(), QStringLiteral("Epson Ethernet: 10.0.0.5"));

    choose("Stampante etichette articoli", "Orvane POS", "pos.local:9100", "Indirizzo Orvane POS");
    EXPECT_EQ(PrefManager::printerLabelArticoli(), PrinterLabelArticoliType::orvane_pos);
    EXPECT_EQ(PrefManager::printerLabelArticoliIP(), QStringLiteral("pos.local:9100"));
    EXPECT_EQ(row("Stampante etichette articoli")->value(), QStringLiteral("Orvane POS: pos.local:9100"));
    // Going from an option with an address to one without must drop the address from the row's
    // text, even though one was stored just before.
    choose("Stampante etichette articoli", "Orvane Plus");
    EXPECT_EQ(row("Stampante etichette articoli")->value(), QStringLiteral("Orvane Plus"));

    choose("Stampante etichette spedizioni", "Zebra Ethernet", "10.0.0.9", "Indirizzo IP stampante");
    EXPECT_EQ(PrefManager::printerLabelDocumenti(), PrinterLabelDocumentiType::zebra_ethernet);
    EXPECT_EQ(row("Stampante etichette spedizioni")->value(), QStringLiteral("Zebra Ethernet: 10.0.0.9"));

    choose("Stampante scontrini", "Nessuna");
    choose("Stampante etichette spedizioni", "Nessuna");
    EXPECT_EQ(row("Stampante scontrini")->value(), QStringLiteral("Nessuna stampante"));
    EXPECT_EQ(row("Stampante etichette spedizioni")->value(), QStringLiteral("Nessuna stampante"));
}

TEST_F(SettingsPageTest, ChoosingTheArticleLabelPrinterAgainKeepsTheChosenReport) {
    openSettings({{"articoli_labels_print", true}});
    choose("Stampante etichette articoli", "Orvane Plus");
    // Set between two identical choices: picking the same printer again must keep the report,
    // while changing to another option must discard it.
    PrefManager::changeArticoliPrintLabelsReportId(12);
    choose("Stampante etichette articoli", "Orvane Plus");
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 12);
    choose("Stampante etichette articoli", "Nessuna");
    EXPECT_NE(PrefManager::articoliPrintLabelsReportId(), 12);
}

TEST_F(SettingsPageTest, NoScannerIsStoredAndABluetoothScannerIsOnlyLookedFor) {
    // The scanner list reads the Bluetooth LE link of the locator.
    locator().reset();
    locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
    PrefManager::changeBarcodeScanner(BarcodeScannerType::usb);
    openSettings();
    choose("Scanner barcode", "Bluetooth");
    auto* sheet = shown<SelectPage>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->type(), SelectionType::SELECT_TYPE_BTDEVICES_BLE);
    // Closes the sheet with an address, as if a device had been picked. The stored scanner must
    // stay USB all the same.
    OverlayRoute::pop(sheet->fragment(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    ASSERT_TRUE(processEventsUntil([] { return !DialogDriver::visible<SelectPage>(); }));
    EXPECT_EQ(PrefManager::barcodeScanner(), BarcodeScannerType::usb);
    EXPECT_EQ(row("Scanner barcode")->value(), QStringLiteral("USB"));

    choose("Scanner barcode", "Nessuno");
    EXPECT_EQ(PrefManager::barcodeScanner(), BarcodeScannerType::none);
    EXPECT_EQ(row("Scanner barcode")->value(), QStringLiteral("Nessuno scanner"));
    locator().reset();
}

TEST_F(SettingsPageTest, TheCountersRowOpensTheCountersList) {
    openSettings();
    tap("Progressivi");
    auto* sheet = shown<SelectPage>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->type(), SelectionType::SELECT_TYPE_PROGRESSIVI);
}

TEST_F(SettingsPageTest, WithoutTheRightTapsOnTheCompanyShowNothing) {
    openSettings({{"deleteExtra", false}});
    // Seven taps are more than the five that would open the confirmation, so a mere miscount
    // cannot make this pass.
    for (int taps = 0; taps < 7; ++taps)
        tap("Azienda");
    processEventsFor(100ms);
    EXPECT_TRUE(toastTexts().isEmpty());
    EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
    EXPECT_TRUE(server.requestsAt("/extra/delete").empty());
}

TEST_F(SettingsPageTest, CompanyTapsCountDownAndAPauseStartsAgain) {
    openSettings({{"deleteExtra", true}});
    for (int taps = 0; taps < 2; ++taps)
        tap("Azienda");
    EXPECT_TRUE(toastTexts().isEmpty());
    // Of the five taps needed, the third leaves two and the fourth leaves one, which is what the
    // toasts say. The first two taps show nothing.
    tap("Azienda");
    EXPECT_EQ(toastTexts(), QStringList{"Altre due volte"});
    tap("Azienda");
    EXPECT_EQ(toastTexts(), QStringList{"Ancora una volta"}) << "each toast takes the place of the last";
    // The pause drops the four taps counted so far. The next one would have been the fifth, but
    // now counts as the first and opens nothing.
    processEventsFor(1200ms);
    tap("Azienda");
    processEventsFor(100ms);
    EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
    EXPECT_TRUE(server.requestsAt("/extra/delete").empty());
}

TEST_F(SettingsPageTest, FiveQuickTapsAskAndThenEraseTheOffTheBooksData) {
    openSettings({{"deleteExtra", true}});
    auto* ask = askToErase();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), QStringLiteral("Azzeramento dati"));
    EXPECT_TRUE(DialogDriver::shownTexts(ask).contains(
        QStringLiteral("Questa procedura azzererà i dati di Orvane.\nConfermi l'operazione?")));
    DialogDriver::clickButton(ask, QStringLiteral("SONO SICURO"));
    // The server's count rises only after the confirmation, and the information dialog is looked
    // for after that.
    ASSERT_TRUE(processEventsUntil([&] { return server.extraDeletions == 1; }));
    auto* info = shown<AlertDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title(), QStringLiteral("Informazione"));
    EXPECT_TRUE(DialogDriver::shownTexts(info).contains(QStringLiteral("Comando inviato con successo")));
}

TEST_F(SettingsPageTest, DecliningTheEraseSendsNothing) {
    openSettings({{"deleteExtra", true}});
    auto* ask = askToErase();
    ASSERT_NE(ask, nullptr);
    DialogDriver::clickButton(ask, QStringLiteral("ANNULLA"));
    // Nothing is expected to happen, so there is no condition to poll. A fixed wait gives a
    // mistaken request the time to arrive.
    processEventsFor(200ms);
    EXPECT_TRUE(server.requestsAt("/extra/delete").empty());
}

TEST_F(SettingsPageTest, AFailedEraseShowsTheServersTextOrTheGeneralOne) {
    // Both answers come with HTTP status 200, so the failure must be read from result in the body.
    // An empty error_msg brings up the general text.
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"result": false, "error_msg": "Operazione non consentita"})", "Operazione non consentita"},
        {R"({"result": false, "error_msg": ""})", "Si è verificato un errore durante l'invio del comando"},
    };
    openSettings({{"deleteExtra", true}});
    for (const auto& [answer, shownText] : cases) {
        server.failWithStatus("/extra/delete", 200, answer, true);
        // Keeps the taps of one round from being counted together with those of the next.
        processEventsFor(1100ms);
        DialogDriver::clickButton(askToErase(), QStringLiteral("SONO SICURO"));
        AlertDialog* error = nullptr;
        // The confirmation is an AlertDialog too and may still be visible, so the error is
        // recognised by its title.
        ASSERT_TRUE(processEventsUntil([&] {
            error = DialogDriver::visible<AlertDialog>();
            return titleOf(error) == QStringLiteral("Errore");
        }));
        EXPECT_TRUE(DialogDriver::shownTexts(error).contains(shownText))
            << DialogDriver::shownTexts(error).toStdString();
        DialogDriver::clickButton(error, QStringLiteral("CHIUDI"));
        // The error must have gone before the next round, or askToErase could take it for the new
        // confirmation.
        processEventsUntil([] { return !DialogDriver::visible<AlertDialog>(); });
    }
}

TEST_F(SettingsPageTest, ThreeQuickTapsSendTheZippedDatabaseToTheCloudAndLeaveNoArchive) {
    startCloud();
    openSettings();
    tap("Data aggiornamento");
    tap("Data aggiornamento");
    EXPECT_EQ(toastTexts(), QStringList{"Ancora una volta"});
    // Two taps are already counted, so the first of these three completes the series. The other
    // two fall into the running backup, and the single upload checked below shows that they start
    // no second one.
    sendBackup();
    ASSERT_TRUE(
        processEventsUntil([&] { return toastTexts().contains("Archivio dati inviato con successo"); }));
    const auto uploads = cloud.requestsTo(uploadPath());
    ASSERT_EQ(uploads.size(), 1u);
    const QByteArray& body = uploads[0].body;
    // Cuts the file's entry out of the multipart header, from the field name up to the end of that
    // line.
    const qsizetype disposition = body.indexOf("name=\"file\"; filename=\"");
    EXPECT_EQ(body.mid(disposition, body.indexOf('\r', disposition) - disposition).toStdString(),
              "name=\"file\"; filename=\"database_fake erp.zip\"");

    // The archive begins at the signature of a ZIP entry and ends just before the line break that
    // leads into the closing boundary. Only this part is saved, without the multipart text around
    // it.
    const qsizetype start = body.indexOf("PK\x03\x04");
    const qsizetype end = body.lastIndexOf("\r\n--");
    ASSERT_GE(start, 0);
    const QString zip = QDir(testRoot()).filePath(QStringLiteral("received.zip"));
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(body.mid(start, end - start));
    file.close();
    QProcess unzip;
    // The -t option checks the contents of every entry, and an intact archive gives exit code 0.
    // The unzip program must be installed where the test runs.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    // The -Z1 option prints only the names of the entries, so the comparison below also proves
    // that the archive holds the database and nothing else.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    ASSERT_TRUE(unzip.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).trimmed(),
              local.name() + QStringLiteral(".sqlite"));
    EXPECT_TRUE(archivesLeft().isEmpty());
}

TEST_F(SettingsPageTest, AFailedBackupShowsTheProblemAndLeavesNoArchive) {
    startCloud();
    // The fault path is the beginning of the upload path. It is set after the login has succeeded,
    // so only the backup meets the status 500.
    cloud.injectFault("/api2/orvback", {TestHttpPeer::Fault::Kind::Status, 0, 500, true});
    openSettings();
    sendBackup();
    ASSERT_TRUE(processEventsUntil([&] { return toastTexts().contains("Si è verificato un problema"); }));
    EXPECT_EQ(app->toastHost()->toasts().back()->background(), QColor(0xDC, 0x35, 0x45));
    // A failed upload is not repeated: the server sees exactly one request.
    EXPECT_EQ(cloud.requestsTo(uploadPath()).size(), 1u);
    EXPECT_TRUE(archivesLeft().isEmpty());
}

TEST_F(SettingsPageTest, TwoTapsAndAPauseStartNoBackup) {
    startCloud();
    openSettings();
    tap("Data aggiornamento");
    tap("Data aggiornamento");
    // The pause cancels the first two taps, so the one that follows counts as the first of a new
    // series.
    processEventsFor(1200ms);
    tap("Data aggiornamento");
    processEventsFor(200ms);
    EXPECT_EQ(DialogDriver::visible<WaitingDialog>(), nullptr);
    EXPECT_TRUE(cloud.requestsTo(uploadPath()).empty());
}

TEST_F(SettingsPageTest, TheMakersRowOpensItsWebAddressWithTheSystemsHandler) {
    // The temporary object writes its value to the file when it is destroyed at the end of this
    // statement, before the page is opened. No maker name is set.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue(QStringLiteral("deployment/makerWebAddress"), QStringLiteral("https://www.orvane.example"));
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    openSettings({}, {}, 1200);
    EXPECT_GT(row("Azienda")->width(), 1000) << "the rows take the wide window's width";
    // Without a maker name the row has an empty title, and this is how it is found.
    tap("");
    // The catcher is a local object, so the handler must be removed before it goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // The list is compared as a whole, so the address must have been opened exactly once, and
    // already during the tap.
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.orvane.example"))});
}

#include "SettingsPageTest.moc"
