/*
 * Shows the settings as a scrolling column of titled rows and runs what a tap on a row starts. The
 * constructor builds the rows, and refresh() fills in their values at construction, at each show
 * and after a stored choice. The printer rows share one path: a dialog gives a kind, an address is
 * asked for where the kind needs one, and both are stored. Most of the actions are coroutines that
 * wait for dialogs; the page may be deleted meanwhile, so those that use it afterwards check a
 * QPointer first.
 */
#include "shell/SettingsState.h"

#include "api/OrvanePlusApi.h"
#include "core/DecimalsManager.h"
#include "core/DeploymentSettings.h"
#include "core/Environment.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "data/Progressivi.h"
#include "devices/BtDeviceBLE.h"
#include "session/DatabaseBackup.h"
#include "shell/PreferenceInfoText.h"
#include "shell/QuickTapCounter.h"
#include "shell/ToastHost.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/DialogsCommon.h"
#include "widgets/PrinterDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString ipAddressTitle = QStringLiteral("Indirizzo IP stampante");
const QString sendFailed = QStringLiteral("Si è verificato un errore durante l'invio del comando");

// Stores the chosen kind; the kind that is reached at an address only once the user gave one, which
// is stored after it. Gives whether anything was stored.
template <typename E>
QCoro::Task<bool> storeChoice(QWidget* page, E choice, E withAddress, QString addressTitle, bool (*change)(E),
                              bool (*changeAddress)(const QString&)) {
    // With EPSON_ETHERNET as `withAddress`, for example, any other printer kind is stored at once
    // and changeAddress is not called.
    if (choice != withAddress) {
        change(choice);
        co_return true;
    }
    // The dialog may outlast the page; the QPointer then reads null and nothing is stored.
    QPointer<QWidget> self(page);
    WidgetViewContext context(page);
    auto asking = context.editDialog(addressTitle, QStringLiteral(""), std::nullopt, {});
    const std::optional<QString> address = co_await std::move(asking);
    if (!self || !address || StringUtils::isEmpty(*address))
        co_return false;
    // Both are stored after the answer, so cancelling the address dialog leaves the earlier kind
    // and address in place.
    change(choice);
    changeAddress(address->trimmed());
    co_return true;
}

// The dialog's choice, stored as above, and the page drawn again.
template <typename E>
QCoro::Task<> chooseAndStore(SettingsState* page, QCoro::Task<std::optional<E>> dialog, E withAddress,
                             QString addressTitle, bool (*change)(E), bool (*changeAddress)(const QString&)) {
    QPointer<SettingsState> self(page);
    const std::optional<E> choice = co_await std::move(dialog);
    if (!self || !choice)
        co_return;
    auto storing = storeChoice(page, *choice, withAddress, addressTitle, change, changeAddress);
    // The operands run in order, so `self` is tested after the wait. A cancelled address gives
    // false and the rows are not refreshed.
    if (co_await std::move(storing) && self)
        self->refresh();
}

// Joins the parts that are set: a lone e-mail address shows without the separator, and two empty
// parts give an empty value.
QString makerContacts() {
    QStringList parts;
    for (const QString& part : {DeploymentSettings::makerWebAddress(), DeploymentSettings::makerEmail()})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" - "));
}
} // namespace

// `m_list` must exist before the first addSection() or addRow(), and the entries appear in the
// order of these calls. refresh() comes last because it writes through the row pointers set here.
SettingsState::SettingsState(QWidget* parent)
    : QWidget(parent), m_companyTaps(new QuickTapCounter(companyTaps, this)),
      m_dateTaps(new QuickTapCounter(dateTaps, this)) {
    setObjectName(QStringLiteral("settingsBody"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("settingsList"));
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 8, 0, 8);
    m_list->setSpacing(0);

    addSection(QStringLiteral("Generale"));
    m_azienda = addRow(QStringLiteral("Azienda"), [this] { companyTap(); });
    m_versione = addRow(QStringLiteral("Versione"));
    // QCoro lets a coroutine run on when its task is dropped, so the row's action can start one
    // and return at once.
    m_stampante = addRow(QStringLiteral("Stampante"), [this] { choosePrinter(); });
    m_stampanteScontrini =
        addRow(QStringLiteral("Stampante scontrini"), [this] { choosePrinterScontrini(); });
    m_stampanteEtichetteArticoli =
        addRow(QStringLiteral("Stampante etichette articoli"), [this] { choosePrinterLabelArticoli(); });
    m_stampanteEtichetteSpedizioni =
        addRow(QStringLiteral("Stampante etichette spedizioni"), [this] { choosePrinterLabelDocumenti(); });
    m_scanner = addRow(QStringLiteral("Scanner barcode"), [this] { chooseBarcodeScanner(); });
    // No field keeps this row: its text is fixed, so refresh() has nothing to write to it.
    addRow(QStringLiteral("Progressivi"), [this] {
        showProgressivi();
    })->setValue(QStringLiteral("Visualizza e gestisci i progressivi"));
    addDivider();
    addSection(QStringLiteral("Sincronizzazione dati"));
    m_dataAggiornamento = addRow(QStringLiteral("Data aggiornamento"), [this] { dateTap(); });
    addDivider();
    addSection(QStringLiteral("Informazioni su"));
    m_maker = addRow(DeploymentSettings::makerName(), [this] { openMakerPage(); });
    m_list->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content->setStyleSheet(QStringLiteral("#settingsList { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    refresh();
}

PreferenceInfoText* SettingsState::addRow(const QString& title, std::function<void()> action) {
    auto* row = new PreferenceInfoText(title, std::move(action));
    // The layout makes the row a child of the list widget, which deletes it in the end.
    m_list->addWidget(row);
    return row;
}

void SettingsState::addSection(const QString& title) {
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("settingsSection"));
    label->setContentsMargins(16, 16, 16, 8);
    label->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(AppColors::primaryDark.name()));
    m_list->addWidget(label);
}

void SettingsState::addDivider() {
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("settingsDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 31);"));
    m_list->addWidget(line);
}

void SettingsState::refresh() {
    // There may be no current parameters; the company name is then empty and the date is formatted
    // from nullopt.
    const auto params = Params::current();
    m_azienda->setValue(params ? params->aziendaName : QString());
    m_versione->setValue(globals().version);
    m_stampante->setValue(PrefManager::printerDescription());
    m_stampanteScontrini->setValue(PrefManager::printerScontriniDescription());
    m_stampanteEtichetteArticoli->setValue(PrefManager::printerLabelArticoliDescription());
    // A hidden row stays in the layout, so a change of this condition takes effect at the next
    // refresh without rebuilding the list.
    m_stampanteEtichetteArticoli->setVisible(Params::canArticoliEtichette());
    m_stampanteEtichetteSpedizioni->setValue(PrefManager::printerLabelDocumentiDescription());
    m_stampanteEtichetteSpedizioni->setVisible(environment() == Environment::DEV);
    m_scanner->setValue(PrefManager::barcodeScannerDescription());
    m_dataAggiornamento->setValue(DecimalsManager::fmtDateTime(params ? params->updateData : std::nullopt));
    m_maker->setValue(makerContacts());
}

void SettingsState::showEvent(QShowEvent* event) {
    // Values changed elsewhere while the page was out of sight are read again before it appears.
    refresh();
    QWidget::showEvent(event);
}

// Finds hidden rows too; the title must match exactly, and the first match wins.
PreferenceInfoText* SettingsState::row(const QString& title) const {
    for (auto* candidate : findChildren<PreferenceInfoText*>())
        if (candidate->title() == title)
            return candidate;
    return nullptr;
}

QStringList SettingsState::shownTitles() const {
    QStringList titles;
    for (int index = 0; index < m_list->count(); ++index) {
        QWidget* entry = m_list->itemAt(index)->widget();
        // Passes over the closing stretch, which has no widget, and the rows that refresh() hid.
        if (!entry || entry->isHidden())
            continue;
        if (auto* info = qobject_cast<PreferenceInfoText*>(entry))
            titles << info->title();
        else if (auto* label = qobject_cast<QLabel*>(entry))
            titles << label->text();
        else
            titles << QStringLiteral("-");
    }
    return titles;
}

// The Ethernet kind is the one reached at an address, so choosing it opens a second dialog.
QCoro::Task<> SettingsState::choosePrinter() {
    return chooseAndStore(this, showPrinterDialog(this), PrinterType::EPSON_ETHERNET, ipAddressTitle,
                          &PrefManager::changePrinter, &PrefManager::changePrinterIP);
}

QCoro::Task<> SettingsState::choosePrinterScontrini() {
    return chooseAndStore(this, showPrinterScontriniDialog(this), PrinterScontriniType::EPSON_ETHERNET,
                          ipAddressTitle, &PrefManager::changePrinterScontrini,
                          &PrefManager::changePrinterScontriniIP);
}

// Here the address belongs to the orvane_pos kind, hence the different title of the second dialog.
QCoro::Task<> SettingsState::choosePrinterLabelArticoli() {
    return chooseAndStore(this, showPrinterLabelArticoliDialog(this), PrinterLabelArticoliType::orvane_pos,
                          QStringLiteral("Indirizzo Orvane POS"), &PrefManager::changePrinterLabelArticoli,
                          &PrefManager::changePrinterLabelArticoliIP);
}

QCoro::Task<> SettingsState::choosePrinterLabelDocumenti() {
    return chooseAndStore(this, showPrinterLabelDocumentiDialog(this),
                          PrinterLabelDocumentiType::zebra_ethernet, ipAddressTitle,
                          &PrefManager::changePrinterLabelDocumenti,
                          &PrefManager::changePrinterLabelDocumentiIP);
}

QCoro::Task<> SettingsState::chooseBarcodeScanner() {
    QPointer<SettingsState> self(this);
    auto choosing = showBarcodeTypeDialog(this);
    const std::optional<BarcodeScannerType> choice = co_await std::move(choosing);
    if (!self || !choice)
        co_return;
    if (*choice != BarcodeScannerType::bluetooth) {
        PrefManager::changeBarcodeScanner(*choice);
        refresh();
        co_return;
    }
    // A Bluetooth LE scanner is looked for but not stored: the row keeps what it shows.
    WidgetViewContext context(this);
    auto selecting = BtDeviceBLE::showSelect(context);
    // Nothing touches the page after this wait, so `self` is not tested again.
    co_await std::move(selecting);
}

QCoro::Task<> SettingsState::showProgressivi() {
    WidgetViewContext context(this);
    auto showing = Progressivi::showSelect(context);
    co_await std::move(showing);
}

void SettingsState::openMakerPage() {
    const QString address = DeploymentSettings::makerWebAddress();
    // fromUserInput also accepts a host name without a scheme. With no address set, the tap does
    // nothing.
    if (!address.isEmpty())
        WidgetViewContext(this).openUrl(QUrl::fromUserInput(address));
}

void SettingsState::replacingToast(const QString& text) {
    // Earlier messages go first, so quick taps show just the latest step of the countdown.
    if (ToastHost* host = ToastHost::of(this))
        host->dismissAll();
    WidgetViewContext(this).toast(text);
}

void SettingsState::companyTap() {
    const auto params = Params::current();
    // Tested before take(), so taps made without the right are not counted.
    if (!params || !params->rights.deleteExtra)
        return;
    const std::optional<int> left = m_companyTaps->take();
    if (!left)
        return;
    // `left` is the number of taps still needed: 2 and 1 give a hint, 0 starts the deletion, and
    // other values pass without a message.
    if (*left == 2)
        replacingToast(QStringLiteral("Altre due volte"));
    else if (*left == 1)
        replacingToast(QStringLiteral("Ancora una volta"));
    else if (*left == 0)
        deleteExtra();
    // deleteExtra() returns here at its first wait, so the counter restarts while the confirmation
    // may still be open.
    m_companyTaps->restartReset();
}

QCoro::Task<> SettingsState::deleteExtra() {
    QPointer<SettingsState> self(this);
    WidgetViewContext context(this);
    auto asking = confirmDeletionDialog(
        this, QStringLiteral("Questa procedura azzererà i dati di Orvane.\nConfermi l'operazione?"),
        QStringLiteral("Sono sicuro"), QStringLiteral("Azzeramento dati"));
    // A refusal, or a page gone while the question was open, ends here before anything is sent.
    if (!co_await std::move(asking) || !self)
        co_return;
    // Stays empty on success. C++ forbids co_await inside a catch handler, so the error is noted
    // here and its dialog is shown after the try block.
    std::optional<QString> failure;
    try {
        auto deleting = OrvanePlusApi::deleteExtra();
        const ApiCommandResult result = co_await std::move(deleting);
        // A failed result keeps its own message; an empty message and an exception both fall back
        // to the general one.
        if (!result.result)
            failure = StringUtils::isEmpty(result.error_msg) ? sendFailed : result.error_msg;
    } catch (const std::exception&) {
        failure = sendFailed;
    }
    // The command has already been sent by now; when the page is gone, just its outcome stays
    // unshown.
    if (!self)
        co_return;
    if (failure) {
        auto showing = context.errorDialog(*failure);
        co_await std::move(showing);
    } else {
        auto showing = context.infoDialog();
        co_await std::move(showing);
    }
}

QCoro::Task<> SettingsState::dateTap() {
    QPointer<SettingsState> self(this);
    const std::optional<int> left = m_dateTaps->take();
    // Without a count the tap is ignored, and restartReset() is not called.
    if (!left)
        co_return;
    if (*left == 2) {
        replacingToast(QStringLiteral("Altre due volte"));
    } else if (*left == 1) {
        replacingToast(QStringLiteral("Ancora una volta"));
    } else if (*left == 0) {
        WidgetViewContext context(this);
        auto sending = DatabaseBackup::sendDatabaseWithUI(context);
        // Unlike companyTap(), this waits for the last step to end before restarting the counter.
        co_await std::move(sending);
        // The counter is a child of the page and is deleted with it, so it must not be reached
        // once `self` is null.
        if (!self)
            co_return;
    }
    m_dateTaps->restartReset();
}
