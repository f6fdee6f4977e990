/*
 * Lets the user check the lines of one verification by scanning, tapping and swiping. Scans and
 * chosen articles meet in handleCode, which posts the code and opens the row editor or, in quick
 * mode, skips it; the result goes through changeRow to storage and then to the list. m_busy keeps
 * scans and edits from overlapping. Leaving by the back button or the guard ends in postReturn,
 * which saves the verification and pops the page. Coroutines hold a QPointer to the page and test
 * it after waiting.
 */
#include "screens/verifiche/VerificheDocDetails.h"

#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "models/VerificheDocLotti.h"
#include "models/VerificheDocSync.h"
#include "screens/dispositivi/BarcodeSearchTextField.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/verifiche/VerificheDocConfirmDialog.h"
#include "screens/verifiche/VerificheDocDetailsListItem.h"
#include "screens/verifiche/VerificheDocEditRowDialog.h"
#include "screens/verifiche/VerificheDocIcons.h"
#include "screens/verifiche/VerificheDocNoteInternePage.h"
#include "shell/DetailResult.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/BackGuard.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogsCommon.h"
#include "widgets/PageHold.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

VerificheDocDetails::VerificheDocDetails(BaseListFragment view, std::shared_ptr<VerificheDoc> verifica,
                                         QWidget* parent)
    : BaseFragmentStateList<VerificheDocDetail>(std::move(view), parent), m_verifica(std::move(verifica)) {
    setObjectName(QStringLiteral("verificheDocDetails"));
}

VerificheDocDetails::~VerificheDocDetails() {
    // The scan field loses the focus while the children go, and by then this is no longer the page.
    disconnect(m_focusFollower);
}

// This one state opens the scan bar, the taps, the swipes, the scans and the actions of the app
// bar; in any other state the page is for reading.
bool VerificheDocDetails::editable() const {
    return m_verifica->stato == VerificheDocStato::IN_VERIFICA;
}

QString VerificheDocDetails::titleText() const {
    return m_verifica->pageTitle();
}

QString VerificheDocDetails::subtitleText() const {
    return m_verifica->ragSociale;
}

std::unique_ptr<ListModelBloc<VerificheDocDetail>> VerificheDocDetails::createModelsBloc() {
    return VerificheDocDetail::createProvider({{QStringLiteral("verificheDoc"), m_verifica->guid}});
}

QWidget* VerificheDocDetails::buildLeftIcon() {
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, 24, Qt::white));
    back->setIconSize(QSize(24, 24));
    QPointer<VerificheDocDetails> self(this);
    // The button is the context of the connection and may outlast the page, hence the guarded
    // pointer.
    connect(back, &QToolButton::clicked, back, [self] {
        if (self)
            self->requestBack();
    });
    return back;
}

// Leaves through the guard, so the button takes the same way as any other back. Before the body is
// built there is no guard and the click does nothing.
void VerificheDocDetails::requestBack() {
    if (m_guard)
        static_cast<void>(m_guard->requestLeave());
}

// Takes a plain void method, so an action that is a coroutine needs a wrapper, as send is for
// sendVerifica.
QWidget* VerificheDocDetails::actionButton(const QString& name, const QIcon& icon,
                                           void (VerificheDocDetails::*action)()) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    QPointer<VerificheDocDetails> self(this);
    connect(button, &QToolButton::clicked, button, [self, action] {
        if (self)
            (self->*action)();
    });
    return button;
}

QList<QWidget*> VerificheDocDetails::buildActions() {
    if (!editable())
        return BaseFragmentStateList<VerificheDocDetail>::buildActions();
    using I = VerificheDocIcons::Icon;
    QList<QWidget*> actions;
    if (m_verifica->haveNoteInterne())
        actions << actionButton(QStringLiteral("noteInterneAction"),
                                VerificheDocIcons::icon(I::Notes, 24, AppColors::accent),
                                &VerificheDocDetails::showNoteInterne);
    // The colour of the icon is the sign of quick mode, so a change of m_quick has to rebuild the
    // app bar.
    actions << actionButton(
        QStringLiteral("quickAction"),
        VerificheDocIcons::icon(I::DirectionsRun, 24, m_quick ? AppColors::accent : Qt::white),
        &VerificheDocDetails::toggleQuick);
    actions << actionButton(QStringLiteral("sendAction"), VerificheDocIcons::icon(I::Send, 24, Qt::white),
                            &VerificheDocDetails::send);
    return actions;
}

// A widget of height 0 stands between the lines, which then follow each other without a gap.
QWidget* VerificheDocDetails::buildSeparator(const VerificheDocDetail&) {
    auto* divider = new QWidget;
    divider->setFixedHeight(0);
    return divider;
}

QWidget* VerificheDocDetails::buildItem(const VerificheDocDetail& item) {
    // The callbacks keep the guid and not the line: lines are replaced and reordered, and the
    // current one is looked up when the user acts.
    const QString guid = item.guid;
    QPointer<VerificheDocDetails> self(this);
    std::function<void()> onTap;
    if (editable())
        onTap = [self, guid] {
            if (self)
                static_cast<void>(self->editRow(guid));
        };
    auto* row = new VerificheDocDetailsListItem(item, std::move(onTap));
    const bool extra = item.stato == VerificheDocDetailStato::EXTRA;
    // An EXTRA line can be swiped away without a question, a NON_VERIFICATO line after a
    // confirmation; lines in other states do not slide.
    const bool swipe = editable() && (extra || item.stato == VerificheDocDetailStato::NON_VERIFICATO);
    DeleteSlidable::ConfirmQuestion confirm;
    if (!extra)
        confirm = [self]() -> QCoro::Task<bool> {
            // With the page gone the answer is no, so the line stays. The fallback lambda captures
            // nothing, so its coroutine does not depend on the temporary closure.
            return self ? self->askNonRilevabile() : []() -> QCoro::Task<bool> {
                co_return false;
            }();
        };
    return new DeleteSlidable(
        row, extra ? QStringLiteral("RIMUOVI DALLA VERIFICA") : QStringLiteral("NON RILEVABILE"),
        [self, guid] {
            if (self)
                static_cast<void>(self->swiped(guid));
        },
        std::move(confirm), swipe);
}

QWidget* VerificheDocDetails::buildHasData() {
    // The body is built once and given back on later builds, so the scan field keeps its text and
    // focus while the list changes.
    if (m_body)
        return m_body;
    QWidget* list = BaseFragmentStateList<VerificheDocDetail>::buildHasData();
    list->setAutoFillBackground(true);
    QPalette colours = list->palette();
    colours.setColor(QPalette::Window, Qt::white);
    list->setPalette(colours);
    m_capture = new RawBarcodeScan(list, nullptr, true);
    m_capture->setObjectName(QStringLiteral("verificaCapture"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_capture, 1);
    if (editable()) {
        QPointer<VerificheDocDetails> self(this);
        // Starts with the kept search text. A finished code goes to the scan handling, typed text
        // to the search.
        m_scanBar = new BarcodeSearchTextField(
            m_searchText,
            [self](const QString& code, const std::optional<Articoli>& articolo) {
                if (self)
                    self->onBarcodeEx(code, articolo);
            },
            [self](const QString& text) {
                if (self)
                    self->onFindValueChanged(text);
            });
        column->addWidget(m_scanBar);
        // The signal is application-wide: it tells of focus moving anywhere, and a second
        // connection would run the update twice for each move.
        if (!m_focusFollower)
            m_focusFollower = connect(qApp, &QApplication::focusChanged, this, [this] { updateOverlay(); });
    }
    // Back from anywhere in the screen, the scan bar included, goes through the screen's own leave.
    QPointer<VerificheDocDetails> self(this);
    m_guard = new BackGuard(content, [self]() -> QCoro::Task<bool> {
        return self ? self->onWillPopCallback() : []() -> QCoro::Task<bool> {
            co_return false;
        }();
    });
    m_body = m_guard;
    // Sets the overlay for the present focus, as the follower reports only later changes.
    updateOverlay();
    checkFocus();
    return m_body;
}

void VerificheDocDetails::initEventBus() {
    // Reacts to a change of any verification, as the guid in the event is not compared; a page
    // that is no longer mounted ignores it.
    m_changedVerifica =
        eventbus().listen<ChangedVerificaDocEvent>(this, [this](const ChangedVerificaDocEvent&) {
            if (mounted())
                onDetailChanged();
        });
    BaseFragmentStateList<VerificheDocDetail>::initEventBus();
}

void VerificheDocDetails::doneEventBus() {
    m_changedVerifica.cancel();
    BaseFragmentStateList<VerificheDocDetail>::doneEventBus();
}

bool VerificheDocDetails::readsBarcodes() const {
    return RawBarcodeScan::isOn() && editable();
}

void VerificheDocDetails::onBarcodeScanned(const QString& barcode) {
    onBarcodeEx(barcode);
}

// Nobody waits for the coroutine, so handleCode has to deal with its own errors.
void VerificheDocDetails::onBarcodeEx(const QString& code, const std::optional<Articoli>& articolo) {
    static_cast<void>(handleCode(code, articolo));
}

// A code that comes while another is being handled is dropped, not queued. The flag stays set
// through the editor and the error dialog, so a scan made behind them has no effect.
QCoro::Task<> VerificheDocDetails::handleCode(QString code, std::optional<Articoli> articolo) {
    if (!mounted() || !editable() || m_busy)
        co_return;
    QPointer<VerificheDocDetails> self(this);
    m_busy = true;
    std::optional<QString> failure;
    try {
        // Without an article the code is all there is, and an empty one is ignored.
        if (!articolo) {
            if (!code.isEmpty()) {
                auto adding = newRow(code, std::nullopt);
                co_await std::move(adding);
            }
        } else {
            // The first text that is not empty wins: the code, then the article's default barcode,
            // then its own code. With no code and no default barcode, an article with codice "A1"
            // is posted as "A1".
            const QString shown = !code.isEmpty()                   ? code
                                  : !articolo->barcodeDef.isEmpty() ? articolo->barcodeDef
                                                                    : articolo->codice;
            auto adding = newRow(shown, articolo);
            co_await std::move(adding);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The error is shown here because a co_await is not allowed inside a catch block.
    if (failure && self) {
        try {
            WidgetViewContext context(self);
            auto showing = context.errorDialog(*failure + QLatin1Char('\n') + code);
            co_await std::move(showing);
        } catch (...) {
            // The busy flag goes off all the same.
        }
    }
    if (self)
        self->m_busy = false;
}

// Called with m_busy set. Errors are left to handleCode, which shows them and clears the flag.
QCoro::Task<> VerificheDocDetails::newRow(QString code, std::optional<Articoli> articolo) {
    QPointer<VerificheDocDetails> self(this);
    // A share of its own keeps the verification alive while the calls are suspended, even if the
    // page goes.
    const std::shared_ptr<VerificheDoc> verifica = m_verifica;
    WidgetViewContext context(this);
    auto posting = verifica->postBarcode(context, code, articolo, m_quick);
    std::optional<VerificheDocDetail> line = co_await std::move(posting);
    if (!self)
        co_return;
    // No line came back, so there is nothing to edit or store: the scan bar is emptied for the
    // next code.
    if (!line) {
        onFindValueChanged(QString());
        if (m_scanBar)
            m_scanBar->setCurrentText(QString());
        checkFocus();
        co_return;
    }
    std::optional<VerificheDocDetail> result;
    // Quick mode accepts the posted line as it is. A lot that came with the scan is added to it
    // first, since no editor opens in which to do so.
    if (m_quick) {
        if (line->lottoScanned) {
            auto adding = VerificheDocLotti::addLottoAutomatico(*line, line->lottoScannedCodice,
                                                                line->lottoScannedScadenza, &context);
            co_await std::move(adding);
        }
        result = line;
    } else {
        auto editing = VerificheDocEditRowDialog::show(this, *line);
        result = co_await std::move(editing);
    }
    if (!self)
        co_return;
    // Cancelling the editor undoes a line that this scan created as EXTRA. A cancelled edit of a
    // line that was already there goes to changeRow, which does nothing with an empty result, so
    // the line stays.
    if (!result && line->createdByScan && line->stato == VerificheDocDetailStato::EXTRA) {
        auto removing = line->remove();
        co_await std::move(removing);
    } else {
        auto changing = changeRow(result);
        co_await std::move(changing);
    }
    if (self)
        checkFocus();
}

// Shares m_busy with the scans, so tapping a line while a code is handled does nothing, and codes
// are dropped while the editor is open.
QCoro::Task<> VerificheDocDetails::editRow(QString guid) {
    if (m_busy)
        co_return;
    QPointer<VerificheDocDetails> self(this);
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    m_busy = true;
    try {
        // The line may have left the list since the row was drawn; then no editor opens and the
        // flag is simply cleared again.
        if (const std::optional<VerificheDocDetail> line = loadedLine(guid)) {
            auto editing = VerificheDocEditRowDialog::show(this, *line);
            const std::optional<VerificheDocDetail> result = co_await std::move(editing);
            if (self) {
                auto changing = changeRow(result);
                co_await std::move(changing);
            }
        }
    } catch (...) {
        // An edit that fails leaves the list as it was.
    }
    if (!self)
        co_return;
    m_busy = false;
    checkFocus();
}

// Stores first and touches the list afterwards: when postRow throws, the lines on screen are still
// the old ones. An empty value means a cancelled edit and changes nothing.
QCoro::Task<> VerificheDocDetails::changeRow(std::optional<VerificheDocDetail> line) {
    if (!line)
        co_return;
    QPointer<VerificheDocDetails> self(this);
    const std::shared_ptr<VerificheDoc> verifica = m_verifica;
    auto posting = verifica->postRow(*line);
    co_await std::move(posting);
    if (!self)
        co_return;
    const QString guid = line->guid;
    // A line that is loaded is replaced in its place; a new one gives an index below 0 and is
    // inserted at the front. The reorder that follows decides its final position.
    const int index =
        modelsBloc().indexWhere([&guid](const VerificheDocDetail& row) { return row.guid == guid; });
    if (index >= 0)
        modelsBloc().replace(index, *line);
    else
        modelsBloc().insert(*line, 0);
    VerificheDocDetail::reorder(modelsBloc());
    redrawList();
    // This page listens to the event too, so a stored line also empties the search through
    // onDetailChanged.
    eventbus().fire(ChangedVerificaDocEvent(verifica->guid));
}

// Marking the line not findable sets its counted quantity to 0: Return keeps it as it is.
QCoro::Task<bool> VerificheDocDetails::askNonRilevabile() {
    auto asking = confirmDeletionDialog(this, QStringLiteral("Confermi che l'articolo non è rilevabile?"));
    co_return co_await std::move(asking);
}

// Runs after the row has slid away, so the list has to be brought in step on success and on
// failure.
QCoro::Task<> VerificheDocDetails::swiped(QString guid) {
    QPointer<VerificheDocDetails> self(this);
    std::optional<VerificheDocDetail> line = loadedLine(guid);
    if (!line)
        co_return;
    // Noted before the call, so that the choice below rests on the state the line had when it was
    // swiped.
    const bool extra = line->stato == VerificheDocDetailStato::EXTRA;
    std::optional<QString> failure;
    try {
        if (extra) {
            auto removing = line->remove();
            co_await std::move(removing);
        } else {
            auto marking = line->nonRilevato();
            co_await std::move(marking);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (failure) {
        // The row slid away: the list shows again what is stored.
        filtersChanged();
        WidgetViewContext context(this);
        auto showing = context.errorDialog(*failure);
        co_await std::move(showing);
        co_return;
    }
    // A removed extra line leaves the list, while a marked line stays in it and is replaced by the
    // copy on which nonRilevato was called.
    if (extra) {
        modelsBloc().removeWhere([&guid](const VerificheDocDetail& row) { return row.guid == guid; });
    } else {
        const int index =
            modelsBloc().indexWhere([&guid](const VerificheDocDetail& row) { return row.guid == guid; });
        if (index >= 0)
            modelsBloc().replace(index, *line);
    }
    VerificheDocDetail::reorder(modelsBloc());
    redrawList();
}

// Gives a copy, so the caller can change it over several waits without touching the list. It
// searches the loaded lines alone: one that is not loaded gives an empty value.
std::optional<VerificheDocDetail> VerificheDocDetails::loadedLine(const QString& guid) const {
    for (const auto& row : modelsBloc().items())
        if (row->guid == guid)
            return *row;
    return std::nullopt;
}

// The event is posted after replacing or removing lines as well: it serves here to have the list
// drawn again.
void VerificheDocDetails::redrawList() {
    modelsBloc().post(ListModelEvent::itemInserted());
}

void VerificheDocDetails::onFindValueChanged(const QString& text) {
    // While a code or an edit is handled the search stays as it is, so the list is not read anew
    // under the running change.
    if (m_busy)
        return;
    m_searchText = text;
    changeSearchText(text, true);
}

// Sets the search directly instead of through onFindValueChanged, which returns early while m_busy
// is set, as it is when changeRow fires the event during a scan or an edit.
void VerificheDocDetails::onDetailChanged() {
    m_searchText.clear();
    if (m_scanBar)
        m_scanBar->setCurrentText(QString());
    changeSearchText(QString(), false);
    if (m_capture && m_capture->focusNode())
        m_capture->focusNode()->setFocus(Qt::OtherFocusReason);
}

// The overlay is shown exactly while the scan field has the focus. A page for reading has no scan
// bar, so there it stays off.
void VerificheDocDetails::updateOverlay() {
    if (m_capture)
        m_capture->setOverlayShown(m_scanBar && m_scanBar->field()->hasFocus());
}

// Takes the focus from the scan field and gives it back to the capture area. When the field does
// not have it, nothing moves, so a focus held elsewhere is not stolen.
void VerificheDocDetails::checkFocus() {
    if (!m_scanBar || !m_capture || !m_scanBar->field()->hasFocus())
        return;
    if (m_capture->focusNode() && m_capture->focusNode()->hasFocus())
        return;
    m_scanBar->field()->clearFocus();
    m_capture->checkFocus();
}

void VerificheDocDetails::toggleQuick() {
    m_quick = !m_quick;
    refreshAppBar();
}

void VerificheDocDetails::showNoteInterne() {
    // Tested again here because the notes can be changed in the confirm dialog after the action
    // was put in the app bar.
    if (!m_verifica->haveNoteInterne()) {
        WidgetViewContext(this).toast(QStringLiteral("Nessuna nota specificata per la verifica"));
        return;
    }
    static_cast<void>(VerificheDocNoteInternePage::show(this, m_verifica->noteInterne));
}

void VerificheDocDetails::send() {
    static_cast<void>(sendVerifica());
}

// Confirms, sends and then leaves. A failed send keeps the page open with a toast, unless the
// record proved stale, in which case the page is popped without saving.
QCoro::Task<> VerificheDocDetails::sendVerifica() {
    QPointer<VerificheDocDetails> self(this);
    const std::shared_ptr<VerificheDoc> verifica = m_verifica;
    auto confirming = VerificheDocConfirmDialog::show(this, verifica);
    // What changed on the page stays on the verification, which is saved when the screen is left.
    if (!co_await std::move(confirming) || !self)
        co_return;
    // The verification is being sent: the screen is not left until that has ended.
    PageHold hold(this);
    WidgetViewContext context(this);
    bool sent = false;
    bool stale = false;
    std::optional<QString> failure;
    try {
        auto sending = VerificheDocSync::send(context, verifica);
        sent = co_await std::move(sending);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        // The type is tested while the exception is at hand; outside the handler only the text and
        // this flag remain.
        stale = dynamic_cast<const StaleRecordError*>(&e) != nullptr;
    }
    if (!self)
        co_return;
    // The hold ends before the page is popped or postReturn takes a hold of its own for the save.
    hold.release();
    if (failure)
        context.toastError(*failure);
    // Sent already: nothing of this page is kept, and the list shows the verification as stored.
    if (stale)
        OverlayRoute::pop(self, std::any(DetailResult{false, false, *verifica}));
    // Still false after an exception, so a stale record that was popped above does not get here.
    if (sent) {
        auto leaving = postReturn(false);
        co_await std::move(leaving);
    }
}

// Answers false in all cases, so the guard does not leave by itself: postReturn pops the page, or
// keeps it open when the save fails.
QCoro::Task<bool> VerificheDocDetails::onWillPopCallback() {
    QPointer<VerificheDocDetails> self(this);
    // The loaded lines answer without a read; storage is asked when none is loaded, before the
    // verification is reported as removed.
    bool hasLines = loadedCount() > 0;
    // A search that hides every line does not make the verification empty.
    if (!hasLines) {
        auto reading = VerificheDocDetail::findModels(m_verifica->guid, QString(), 1, 0);
        hasLines = !(co_await std::move(reading)).isEmpty();
    }
    if (self) {
        auto leaving = postReturn(!hasLines);
        co_await std::move(leaving);
    }
    co_return false;
}

// Pops the page with a result for the screen below. The first two values are true, false after a
// save; false, true for a verification without lines, which is not saved; false, false for a stale
// one.
QCoro::Task<> VerificheDocDetails::postReturn(bool removed) {
    QPointer<VerificheDocDetails> self(this);
    const std::shared_ptr<VerificheDoc> verifica = m_verifica;
    std::optional<QString> failure;
    bool stale = false;
    if (!removed) {
        // Lives in this block alone, so the page is held during the save and free again before the
        // pop.
        PageHold hold(this);
        try {
            auto saving = verifica->save();
            co_await std::move(saving);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            stale = dynamic_cast<const StaleRecordError*>(&e) != nullptr;
        }
    }
    if (!self)
        co_return;
    if (failure)
        WidgetViewContext(self).toastError(*failure);
    // A verification that could not be saved keeps its screen open, unless it was sent meanwhile: then
    // nothing of this page is kept.
    if (failure && !stale)
        co_return;
    OverlayRoute::pop(self, std::any(DetailResult{!removed && !stale, removed, *verifica}));
}
