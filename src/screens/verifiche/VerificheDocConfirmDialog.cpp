/*
 * Edits the shipping data of a verification before it is sent. The dialog works directly on the
 * shared VerificheDoc: each edit method asks for a value, writes it to the verification and calls
 * redraw, which builds the block of fields anew. The notes stay in their own editor outside that
 * block and are written back on "INVIA". The label print runs apart from this, behind a waiting
 * message, and changes nothing on the verification.
 */
#include "screens/verifiche/VerificheDocConfirmDialog.h"

#include "api/ShippingLabelClient.h"
#include "core/DecimalsManager.h"
#include "core/PrefManager.h"
#include "core/UserMessage.h"
#include "data/Params.h"
#include "devices/ZplPrinter.h"
#include "models/AspEsteriori.h"
#include "models/Vettori.h"
#include "screens/verifiche/VerificheDocIcons.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemThreeInfo.h"
#include "shell/ItemTwoInfo.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The label-top shift of printed shipping labels, in dot rows.
constexpr int labelTopDots = 40;

// The id is taken by value because the coroutine goes on using it after its first suspension.
// Errors of the fetch or of the printer pass to the caller, which shows them.
QCoro::Task<> printLabel(QString shippingId) {
    // There may be no current parameters; the token is then an empty string and the fetch is still
    // made.
    const std::shared_ptr<Params> params = Params::current();
    const QString token = params ? params->shippyProToken : QString();
    auto fetching = ShippingLabelClient::current().fetchZplLabel(token, shippingId);
    const QString label = co_await std::move(fetching);
    // An empty label ends the job without an error, so the user sees the waiting message close and
    // no toast.
    if (label.isEmpty())
        co_return;
    auto printing = ZplPrinter::print(PrefManager::printerLabelDocumentiIP(),
                                      ZplPrinter::withLabelTop(label, labelTopDots));
    co_await std::move(printing);
}
} // namespace

// The verification must not be null: it is read here and in redraw without a test. It is shared
// with the caller, which sees the edits at once.
VerificheDocConfirmDialog::VerificheDocConfirmDialog(std::shared_ptr<VerificheDoc> verifica, QWidget* parent)
    : FullScreenDialogPage(QStringLiteral("Conferma Verifica"), QStringLiteral("INVIA"), parent),
      m_verifica(std::move(verifica)), m_fields(nullptr), m_notes(new QPlainTextEdit) {
    setObjectName(QStringLiteral("verificheDocConfirmDialog"));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: white;"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The fields have a layout of their own above the notes, so redraw can replace them without
    // touching the text, cursor or focus of the notes editor.
    m_fields = new QVBoxLayout;
    m_fields->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_fields);
    layout->addWidget(ItemInfoHeader::accent(QStringLiteral("Note interne")));
    m_notes->setObjectName(QStringLiteral("noteInterne"));
    m_notes->setFrameShape(QFrame::NoFrame);
    m_notes->setPlaceholderText(QStringLiteral("Aggiungi note"));
    m_notes->setPlainText(m_verifica->noteInterne);
    m_notes->setMinimumHeight(120);
    layout->addWidget(m_notes, 1);
    scroll->setWidget(content);
    setBody(scroll);
    // The notes reach the verification here, while the other fields are written as soon as they
    // are edited. Going back therefore drops the typed notes but keeps, say, a changed weight.
    connect(this, &FullScreenDialogPage::actionTriggered, this, [this] {
        m_verifica->noteInterne = m_notes->toPlainText();
        close(true);
    });
    // Comes last because redraw needs m_fields to be in place.
    redraw();
}

// Hands the page to the overlay, which owns it from then on, and waits for its result.
QCoro::Task<bool> VerificheDocConfirmDialog::show(QWidget* context, std::shared_ptr<VerificheDoc> verifica) {
    auto page = std::make_unique<VerificheDocConfirmDialog>(std::move(verifica));
    auto pushing = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null when the page closed without a bool, so going back
    // counts as false and does not throw.
    const auto* sent = std::any_cast<bool>(&result);
    co_return sent&&* sent;
}

// Replaces the whole block of fields instead of updating single labels. The verification is the
// one source of the values, so whoever changes it has to call this afterwards.
void VerificheDocConfirmDialog::redraw() {
    // The call can come from a button inside the old block, such as the one that clears the
    // carrier. deleteLater lets that button finish its signal; deleting the block at once would
    // destroy the sender while it is still at work.
    if (m_shown)
        m_shown->deleteLater();
    auto* shown = new QWidget;
    m_shown = shown;
    auto* layout = new QVBoxLayout(shown);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const VerificheDoc& v = *m_verifica;
    // The tap callbacks are kept by the row widgets, so they hold a guarded pointer and do nothing
    // once the dialog has gone.
    QPointer<VerificheDocConfirmDialog> self(this);
    // A parcel count of 0 is shown as an empty value, a count of 3 as the number; weight and
    // volume are formatted even when they are 0.
    layout->addWidget(
        new ItemThreeInfo({.title1 = QStringLiteral("Peso"),
                           .value1 = DecimalsManager::fmtPeso(v.pesoLordo),
                           .title2 = QStringLiteral("Colli"),
                           .value2 = v.colli == 0 ? QString() : DecimalsManager::fmtInt(v.colli),
                           .title3 = QStringLiteral("Volume"),
                           .value3 = DecimalsManager::fmtPeso(v.volume),
                           .onTap1 =
                               [self] {
                                   if (self)
                                       self->editPeso();
                               },
                           .onTap2 =
                               [self] {
                                   if (self)
                                       self->editColli();
                               },
                           .onTap3 =
                               [self] {
                                   if (self)
                                       self->editVolume();
                               }}));
    layout->addWidget(ItemInfoHeader::accent(QStringLiteral("Aspetto esteriore")));
    layout->addWidget(new ItemTwoInfo({.title1 = QStringLiteral("Cod."),
                                       .value1 = v.aspEsteriore,
                                       .title2 = QStringLiteral("Descrizione"),
                                       .value2 = v.aspEsterioreDescr,
                                       .onTap1 =
                                           [self] {
                                               if (self)
                                                   self->editAspettoEsteriore();
                                           },
                                       .onLongPress1 = {},
                                       .onTap2 =
                                           [self] {
                                               if (self)
                                                   self->editAspettoEsterioreDescr();
                                           },
                                       .width1 = 60}));
    layout->addWidget(ItemInfoHeader::accent(QStringLiteral("Vettore")));
    auto* clear = new QToolButton;
    clear->setObjectName(QStringLiteral("clearVettore"));
    clear->setAutoRaise(true);
    clear->setIcon(AppIcons::icon(AppIcons::Icon::Close, 20, Qt::black));
    connect(clear, &QToolButton::clicked, this, [this] {
        // An empty choice takes the carrier off, through the same method that editVettore uses to
        // set one.
        m_verifica->changeVettore(std::nullopt);
        redraw();
    });
    layout->addWidget(new ItemInfo({.title = QStringLiteral("Vettore"),
                                    .value = v.vettoreDescr,
                                    .onTap =
                                        [self] {
                                            if (self)
                                                self->editVettore();
                                        },
                                    .trailing = clear}));
    // Tested on each redraw, so the button follows the present state of the verification and the
    // settings.
    if (v.haveShippingId() && Params::haveShippyProToken() && PrefManager::usePrinterLabelDocumenti()) {
        auto* print = new QPushButton(QStringLiteral("STAMPA ETICHETTA"));
        print->setObjectName(QStringLiteral("printLabel"));
        print->setIcon(AppIcons::icon(AppIcons::Icon::Label, 20, Qt::white));
        print->setStyleSheet(QStringLiteral("QPushButton { background: #607D8B; color: white; border: none; "
                                            "border-radius: 0; padding: 12px; }"));
        connect(print, &QPushButton::clicked, this, [this] { printLabelAndWait(); });
        layout->addWidget(print);
        // The guarded pointer turns null when the block that holds the button is deleted. After a
        // redraw without a button that happens in the event loop, not at once.
        m_printLabel = print;
    }
    m_fields->addWidget(shown);
}

// The title is a value, not a reference, because it must live in the coroutine until the dialog
// has been opened.
QCoro::Task<std::optional<double>> VerificheDocConfirmDialog::askNumber(int decimals, double value,
                                                                        QString title) {
    WidgetViewContext context(this);
    auto asking = context.numberDialog(decimals, value, std::move(title));
    co_return co_await std::move(asking);
}

// Like the other edit methods, it tests self after the wait, since the dialog may have closed
// meanwhile, and leaves the verification alone when the question was cancelled.
QCoro::Task<> VerificheDocConfirmDialog::editPeso() {
    QPointer<VerificheDocConfirmDialog> self(this);
    // Asks with 3 decimals, so a weight such as 1.250 can be entered.
    auto asking = askNumber(3, m_verifica->pesoLordo, QStringLiteral("Peso"));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    m_verifica->pesoLordo = *value;
    redraw();
}

QCoro::Task<> VerificheDocConfirmDialog::editColli() {
    QPointer<VerificheDocConfirmDialog> self(this);
    auto asking = askNumber(0, double(m_verifica->colli), QStringLiteral("Colli"));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    // The dialog answers with a double and the count is whole: any fraction is cut towards zero,
    // so 2.9 would be stored as 2.
    m_verifica->colli = qint64(std::trunc(*value));
    redraw();
}

// Follows the same steps as the weight, also with 3 decimals.
QCoro::Task<> VerificheDocConfirmDialog::editVolume() {
    QPointer<VerificheDocConfirmDialog> self(this);
    auto asking = askNumber(3, m_verifica->volume, QStringLiteral("Volume"));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    m_verifica->volume = *value;
    redraw();
}

// Passes the whole chosen record to the verification, which takes from it what it needs; the
// redraw then shows code and description again.
QCoro::Task<> VerificheDocConfirmDialog::editAspettoEsteriore() {
    QPointer<VerificheDocConfirmDialog> self(this);
    WidgetViewContext context(this);
    auto selecting = AspEsteriori::showSelect(context);
    const std::optional<AspEsteriori> chosen = co_await std::move(selecting);
    if (!self || !chosen)
        co_return;
    m_verifica->changeAspEsteriore(*chosen);
    redraw();
}

// Changes the description alone: the code chosen before stays, so the text may differ from the one
// that belongs to the code.
QCoro::Task<> VerificheDocConfirmDialog::editAspettoEsterioreDescr() {
    QPointer<VerificheDocConfirmDialog> self(this);
    WidgetViewContext context(this);
    auto asking =
        context.editDialog(QStringLiteral("Aspetto"), m_verifica->aspEsterioreDescr, std::nullopt, {});
    const std::optional<QString> text = co_await std::move(asking);
    if (!self || !text)
        co_return;
    m_verifica->aspEsterioreDescr = *text;
    redraw();
}

// Cancelling the selection keeps the present carrier; taking it off is left to the clear button.
QCoro::Task<> VerificheDocConfirmDialog::editVettore() {
    QPointer<VerificheDocConfirmDialog> self(this);
    WidgetViewContext context(this);
    auto selecting = Vettori::showSelect(context);
    const std::optional<Vettori> chosen = co_await std::move(selecting);
    if (!self || !chosen)
        co_return;
    m_verifica->changeVettore(chosen);
    redraw();
}

// Started from a click with nobody waiting for it, so it catches the errors itself and turns them
// into a toast.
QCoro::Task<> VerificheDocConfirmDialog::printLabelAndWait() {
    QPointer<VerificheDocConfirmDialog> self(this);
    WidgetViewContext context(this);
    context.beginWaiting(QStringLiteral("Attendere..."));
    std::optional<QString> failure;
    try {
        auto printing = printLabel(m_verifica->shippingId);
        co_await std::move(printing);
    } catch (const UserMessage& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached after success and failure alike, because both handlers only note the text. An early
    // return above this line would leave the waiting message open.
    context.endWaiting();
    if (self && failure)
        context.toastError(*failure);
}
