/*
 * Drives one row of the company list from a press to the login page. A tap runs tap(),
 * openDatabase(), validateAndConfirm() and internalValidateParamsAndConfirm() as one chain of
 * coroutines, and the row and its list stay busy until that chain ends. Editing and removing are
 * separate chains behind the swipe actions, both refused while the list is busy. As the row can be
 * destroyed during a wait, the chains hold a QPointer to it and test that before they use the row
 * again.
 */
#include "shell/EntryItem.h"

#include "core/ErrorReport.h"
#include "core/PrefManager.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "session/CompanySession.h"
#include "session/DatabaseUpdater.h"
#include "shell/CompanyDialogWidget.h"
#include "shell/WidgetViewContext.h"
#include "widgets/ActionSlidable.h"
#include "widgets/AlertDialog.h"
#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"
#include "widgets/DeleteLater.h"
#include "widgets/DialogsCommon.h"
#include "widgets/MaterialColors.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Serves twice: as the report when opening yields false, and as the toast for either kind of
// failure.
const QString cannotOpen = QStringLiteral("Impossibile aprire il database");
const QString noParams =
    QStringLiteral("Nessun parametro per questo dispositivo nei dati ricevuti dal server");

// Plain text keeps a description that contains markup from being rendered as such, and letting
// mouse events through makes a press on the text count as a press on the tile beneath it.
QLabel* tileLabel(int pixelSize, const QColor& color) {
    auto* label = new QLabel;
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget* withMargin(QWidget* content, int margin) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return box;
}
} // namespace

EntryItem::EntryItem(Company company, ListCallbacks list, QWidget* parent)
    : QWidget(parent), m_company(std::move(company)), m_list(std::move(list)),
      m_stack(new QStackedLayout(this)), m_tile(new QPushButton), m_title(tileLabel(18, Qt::white)),
      m_host(tileLabel(14, MaterialColors::grey300)) {
    // The margin is counted above and below the tile: 64 + 2 * 8 = 80 pixels.
    setFixedHeight(tileHeight + 2 * margin);

    m_tile->setObjectName(QStringLiteral("companyTile"));
    m_tile->setFixedHeight(tileHeight);
    m_tile->setCursor(Qt::PointingHandCursor);
    m_tile->setFocusPolicy(Qt::NoFocus);
    m_tile->setStyleSheet(
        QStringLiteral("QPushButton#companyTile { background: rgba(255, 255, 255, 31);"
                       " border: none; border-radius: %1px; }"
                       "QPushButton#companyTile:pressed { background: rgba(255, 255, 255, 60); }")
            .arg(radius));
    auto* lines = new QVBoxLayout(m_tile);
    lines->setContentsMargins(16, 8, 16, 8);
    lines->setSpacing(2);
    lines->addStretch();
    lines->addWidget(m_title);
    lines->addWidget(m_host);
    lines->addStretch();
    // A QCoro task starts at once and runs on when its handle is dropped, so discarding it here
    // does not stop the opening.
    connect(m_tile, &QPushButton::clicked, this, [this] { static_cast<void>(tap()); });

    m_slidable =
        new ActionSlidable(m_tile, {{QStringLiteral("Modifica"), MaterialColors::amber,
                                     [this] {
                                         static_cast<void>(edit());
                                     }},
                                    {QStringLiteral("Elimina"), MaterialColors::red, [this] {
                                         static_cast<void>(removeCompany(m_company.name, m_company.path()));
                                     }}});
    m_waiting = new CircularProgressIndicator(AppColors::accent);
    m_waiting->setObjectName(QStringLiteral("companyWaiting"));
    auto* waitingBox = new QWidget;
    waitingBox->setFixedHeight(tileHeight);
    (new QVBoxLayout(waitingBox))->addWidget(m_waiting, 0, Qt::AlignCenter);
    waitingBox->layout()->setContentsMargins(0, 0, 0, 0);

    // The order of these two pages matters: buildTiles() picks index 0 for the tile and index 1
    // for the progress indicator.
    m_stack->addWidget(withMargin(m_slidable, margin));
    m_stack->addWidget(withMargin(waitingBox, margin));
    setCompany(m_company);
}

// Closing the slidable keeps actions left open for the former company from showing over the new
// one. The busy flag is left as it was.
void EntryItem::setCompany(Company company) {
    m_company = std::move(company);
    m_title->setText(m_company.description);
    m_host->setText(m_company.host.value_or(QString()));
    m_slidable->close();
    buildTiles();
}

void EntryItem::buildTiles() {
    m_stack->setCurrentIndex(m_busy ? 1 : 0);
}

void EntryItem::setBusy(bool busy) {
    m_busy = busy;
    buildTiles();
}

// The row's own flag stops a second tap during its opening, the list's flag a tap while another
// row is at work.
QCoro::Task<> EntryItem::tap() {
    if (m_busy || m_listBusy)
        co_return;
    co_await openDatabase(m_company);
}

// Takes the company by value, because setCompany() may replace m_company while this coroutine is
// suspended.
QCoro::Task<> EntryItem::openDatabase(Company company) {
    QPointer<EntryItem> self(this);
    setBusy(true);
    m_list.markBusy();
    const QVariantMap reportContext = {{QStringLiteral("company"), company.name}};
    bool failure = false;
    try {
        // The session and the parameters of the company opened before are closed first, as both
        // are reached through static calls and not through this row.
        CompanySession::closeDatabase();
        Params::close();
        auto opening = CompanySession::openDatabase(company.path(), company);
        // Opening can fail by yielding false or by throwing; both set the same flag, but the
        // exception is reported with its own details.
        failure = !co_await std::move(opening);
        if (failure)
            ErrorReport::captureException(cannotOpen, reportContext);
    } catch (const std::exception& e) {
        failure = true;
        ErrorReport::captureException(e, reportContext);
    }
    // Closes again whatever a failed opening left behind. This does not depend on the row, so it
    // also happens when the row is gone.
    if (failure) {
        CompanySession::closeDatabase();
        Params::close();
    } else if (self) {
        // A company whose data cannot be written opens to be read; the person is told first, and why.
        if (const std::optional<QString> refusal = OVMDatabase::writeRefusal()) {
            auto telling = commonDialog(this, *refusal, QStringLiteral("Attenzione"));
            co_await std::move(telling);
        }
        // Tested again because the row may have been destroyed while the dialog was open.
        if (self)
            co_await validateAndConfirm();
    }
    if (!self)
        co_return;
    if (failure)
        WidgetViewContext(this).toastError(cannotOpen);
    // Reached only once the login page is gone, since validateAndConfirm() waits for it, or when
    // opening or validation ended early.
    setBusy(false);
    m_list.markIdle();
}

// Reports exceptions instead of passing them on: one that escaped would make openDatabase() skip
// the lines that clear the busy state of the row and the list.
QCoro::Task<> EntryItem::validateAndConfirm() {
    try {
        co_await internalValidateParamsAndConfirm();
    } catch (const UserMessage& e) {
        ErrorReport::captureException(e.text());
    } catch (const std::exception& e) {
        ErrorReport::captureException(e);
    }
}

QCoro::Task<> EntryItem::internalValidateParamsAndConfirm() {
    QPointer<EntryItem> self(this);
    WidgetViewContext context(this);
    // A company without parameters for this device downloads its data in full first; a download
    // that still brings none is not repeated without end.
    for (int downloads = 0; !Params::current(); ++downloads) {
        // With a limit of 1, the first pass downloads; if there are still no parameters, the
        // second pass shows the message and ends without the login page. When parameters exist
        // from the start, the loop body does not run.
        if (downloads == maxForcedDownloads) {
            context.toastError(noParams);
            co_return;
        }
        // The row is tested after the download has finished, so a row destroyed meanwhile ends the
        // chain even if the download succeeded.
        if (!co_await DatabaseUpdater::updateDatabaseFromServer(context, true, true) || !self)
            co_return;
    }
    // Completes when the login page is closed, which is what keeps the row busy all that time.
    co_await context.pushNamed(QStringLiteral("/login"));
}

QCoro::Task<> EntryItem::edit() {
    if (m_listBusy)
        co_return;
    QPointer<EntryItem> self(this);
    // An empty result means that the dialog gave no changed company, and nothing is stored.
    const std::optional<Company> changed = co_await companyDialog(this, m_company);
    if (!self || !changed)
        co_return;
    // The row takes the new data only after storing succeeded, so it does not show a change that
    // was not kept.
    if (storeCompanies(this, [&changed] { return PrefManager::updateCompany(*changed); }))
        setCompany(*changed);
}

// Name and path are copies taken at the press, so the company confirmed is the one removed even if
// the row is given another during the dialog.
QCoro::Task<> EntryItem::removeCompany(QString name, QString path) {
    if (m_listBusy)
        co_return;
    QPointer<EntryItem> self(this);
    DeleteLaterPtr<AlertDialog> dialog(new AlertDialog(this, QStringLiteral("Cancellazione azienda")));
    // The button handlers use a plain pointer; the owning pointer stays in this coroutine while
    // the dialog runs.
    AlertDialog* raw = dialog.get();
    dialog->setMessage(QStringLiteral("Confermi la cancellazione definitiva dell'azienda?"));
    dialog->addButton(QStringLiteral("Chiudi"), [raw] { raw->reject(); });
    dialog->addButton(QStringLiteral("Sono sicuro"), [raw] { raw->accept(); });
    if (co_await dialog->run() != BarrierDialog::Accepted || !self)
        co_return;
    WidgetViewContext context(this);
    try {
        PrefManager::removeCompany(context, name, path);
    } catch (const std::exception& e) {
        qWarning() << "removeCompany:" << e.what();
        context.toast(QStringLiteral("Si è verificato un errore, provare a riavviare l'applicazione"));
    }
    // Runs after a failed removal too, and stays last because a redraw may change or drop this
    // row.
    m_list.redraw();
}
