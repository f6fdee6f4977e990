/*
 * Turns scans, taps and swipes on the page of one stock count into stored rows, and stores the
 * count itself on sending or leaving. A scan runs through scan and newRow, a tap through editRow,
 * a swipe through deleteRow, and both send and the back handling end in close. m_busy keeps scans
 * and row edits from overlapping, and m_changed tells close whether there is something to store.
 * m_count takes over a new state only after the database has accepted it. A StaleRecordError leads
 * to leaveAsStored, another failure to a message on the page.
 */
#include "screens/rilevazioni/RilevazioniDetails.h"

#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "core/StringUtils.h"
#include "models/UploadState.h"
#include "screens/dispositivi/BarcodeSearchTextField.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/rilevazioni/RilevazioniDetailsListItem.h"
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "screens/rilevazioni/RilevazioniIcons.h"
#include "shell/DetailResult.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/BackGuard.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogsCommon.h"
#include "widgets/PageHold.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {
QToolButton* countIconButton(const QString& name, const QPixmap& icon) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    return button;
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}
} // namespace

RilevazioniDetails::RilevazioniDetails(InvT count, BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<InvR>(std::move(view), parent), m_count(std::move(count)) {
    setObjectName(QStringLiteral("RilevazioniDetails"));
}

QString RilevazioniDetails::titleText() const {
    return m_count.toString();
}

QString RilevazioniDetails::subtitleText() const {
    return m_count.pageSubtitle();
}

std::unique_ptr<ListModelBloc<InvR>> RilevazioniDetails::createModelsBloc() {
    return InvR::createProvider({{QStringLiteral("invT"), m_count.id}});
}

QWidget* RilevazioniDetails::buildLeftIcon() {
    QToolButton* back = countIconButton(QStringLiteral("backButton"),
                                        AppIcons::pixmap(AppIcons::Icon::ArrowBack, 24, Qt::white));
    QPointer<RilevazioniDetails> self(this);
    connect(back, &QToolButton::clicked, back, [self] {
        if (self)
            self->requestBack();
    });
    return back;
}

QList<QWidget*> RilevazioniDetails::buildActions() {
    if (!m_count.canEdit() || isWaiting())
        return {};
    QPointer<RilevazioniDetails> self(this);
    QToolButton* quick =
        countIconButton(QStringLiteral("quickModeAction"),
                        AppIcons::pixmap(AppIcons::Icon::DirectionsRun, 24,
                                         m_quickMode ? quickModeOnColor : QColor(Qt::white)));
    quick->setCheckable(true);
    quick->setChecked(m_quickMode);
    connect(quick, &QToolButton::clicked, quick, [self] {
        if (self)
            self->toggleQuickMode();
    });
    QToolButton* sending = countIconButton(
        QStringLiteral("sendAction"), RilevazioniIcons::pixmap(RilevazioniIcons::Icon::Send, 24, Qt::white));
    connect(sending, &QToolButton::clicked, sending, [self] {
        if (self)
            self->send();
    });
    return {quick, sending};
}

void RilevazioniDetails::toggleQuickMode() {
    m_quickMode = !m_quickMode;
    // The icon takes its colour and checked state from m_quickMode when buildActions makes it, so
    // a toggle needs the bar built again.
    refreshAppBar();
}

QWidget* RilevazioniDetails::buildItem(const InvR& item) {
    QPointer<RilevazioniDetails> self(this);
    const bool editable = m_count.canEdit();
    auto* row = new RilevazioniDetailsListItem(item, [self, editable](const InvR& tapped) {
        if (self && editable)
            self->editRow(tapped);
    });
    return new DeleteSlidable(
        row, QStringLiteral("Elimina riga"),
        [self, row] {
            // The row is asked for its item at the swipe, not when the widget is built, because it
            // replaces its copy whenever it reads the row again.
            if (self)
                self->deleteRow(row->item());
        },
        {}, editable);
}

QWidget* RilevazioniDetails::buildHasData() {
    QWidget* list = BaseFragmentStateList<InvR>::buildHasData();
    // The wrapping is done once: while the page lives, later calls return it with the same scan
    // bar and the text typed in it.
    if (m_page)
        return m_page;
    // requestBack works through this guard. If the base returned a widget of another type, the
    // cast would give null and the back button would do nothing.
    m_guard = qobject_cast<BackGuard*>(list);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("rilevazioniDetailsBody"));
    // Without this a plain child widget does not paint the Window colour set below.
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, Qt::white);
    page->setPalette(colours);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new RawBarcodeScan(list), 1);
    if (m_count.canEdit()) {
        QPointer<RilevazioniDetails> self(this);
        m_scanBar = new BarcodeSearchTextField(
            m_searchText,
            [self](const QString& code, const std::optional<Articoli>& articolo) {
                if (self)
                    self->scan(code, articolo);
            },
            [self](const QString& text) {
                // Text that changes while a row is being added or edited is not remembered; after
                // a scan clearSearchText empties the field anyway.
                if (self && !self->m_busy)
                    self->m_searchText = text;
            });
        column->addWidget(m_scanBar);
    }
    m_page = page;
    return m_page;
}

bool RilevazioniDetails::readsBarcodes() const {
    return RawBarcodeScan::isOn() && m_count.canEdit();
}

void RilevazioniDetails::onBarcodeScanned(const QString& barcode) {
    scan(barcode);
}

// Adds a row for a code, an article or both, and handles here whatever newRow throws. m_busy stays
// up through the row editor and the storing, so a code that arrives meanwhile is dropped, not
// queued. A blank code without an article adds nothing, but the search field is still cleared.
QCoro::Task<> RilevazioniDetails::scan(QString text, std::optional<Articoli> articolo) {
    if (!mounted() || !m_count.canEdit() || m_busy)
        co_return;
    QPointer<RilevazioniDetails> self(this);
    m_busy = true;
    // Errors are kept as text until the page is known to exist still, because showing them or
    // leaving needs it.
    std::optional<QString> failure;
    std::optional<QString> stale;
    try {
        if (!articolo) {
            if (!StringUtils::trim(text).isEmpty()) {
                auto adding = newRow(text, std::nullopt);
                co_await std::move(adding);
            }
        } else {
            QString barcode = text;
            // Takes the first text that is not empty, in the order code read, barcodeDef, codice.
            // With an empty code, an empty barcodeDef and codice "A12" the row gets "A12"; a code
            // "800" stays "800" whatever the article holds.
            for (const QString& candidate : {articolo->barcodeDef, articolo->codice})
                if (barcode.isEmpty())
                    barcode = candidate;
            auto adding = newRow(barcode, articolo);
            co_await std::move(adding);
        }
    } catch (const StaleRecordError& error) {
        // This handler has to come before the one for std::exception, which would otherwise catch
        // the stale case too and keep the page open.
        stale = errorText(error);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    clearSearchText();
    m_busy = false;
    // The hold taken in newRow ended with that coroutine, so the page can be closed from here.
    if (stale)
        leaveAsStored(*stale);
    else if (failure)
        showError(*failure);
}

// Builds the row, completes it by processFind, asks for the quantity unless quick mode sets 1, and
// then stores it through the header. Closing the editor without confirming returns before
// m_changed is set, so nothing is stored. Exceptions are left to scan, which awaits this task.
QCoro::Task<> RilevazioniDetails::newRow(QString barcode, std::optional<Articoli> articolo) {
    QPointer<RilevazioniDetails> self(this);
    WidgetViewContext context(this);
    InvR row = InvT::addRow(barcode, articolo ? articolo->codice : QString(),
                            articolo ? articolo->descrizione : QString());
    auto finding = row.processFind(true, &context);
    co_await std::move(finding);
    if (!self || !mounted())
        co_return;
    if (m_quickMode) {
        row.changeQuantita(1);
    } else {
        auto editing = RilevazioniEditRowDialog::show(this, row);
        std::optional<InvR> edited = co_await std::move(editing);
        if (!self || !edited)
            co_return;
        row = std::move(*edited);
    }
    // Set before the storing, so a row that fails to be stored still makes close save or remove
    // the count.
    m_changed = true;
    // The header is posted as a copy, taken over once stored, while the page cannot be left: a refusal
    // that waited for the database is still said on the page.
    PageHold hold(this);
    InvT count = m_count;
    auto posting = count.postRow(row, &context);
    co_await std::move(posting);
    if (!self)
        co_return;
    m_count = count;
    // Index 0 puts the latest scan at the top of the list.
    modelsBloc().insert(row, 0);
    eventbus().fire(ChangedInvREvent(row.id));
    refreshAppBar();
}

// Takes the row by value, because the coroutine goes on after the tap's reference has ended.
// m_busy is held while the dialog is open, so a scan cannot start a second editor over it. Unlike
// in newRow, m_changed is set only after the row is stored: a cancelled or failed edit leaves it
// as it was.
QCoro::Task<> RilevazioniDetails::editRow(InvR row) {
    if (m_busy)
        co_return;
    QPointer<RilevazioniDetails> self(this);
    m_busy = true;
    std::optional<QString> failure;
    std::optional<QString> stale;
    try {
        auto editing = RilevazioniEditRowDialog::show(this, row);
        std::optional<InvR> edited = co_await std::move(editing);
        if (self && edited) {
            // Lives only in this block, so that leaveAsStored below finds the page free to close.
            PageHold hold(this);
            WidgetViewContext context(this);
            InvT count = m_count;
            auto posting = count.postRow(*edited, &context);
            co_await std::move(posting);
            if (self) {
                m_count = count;
                m_changed = true;
                const qint64 id = edited->id;
                const int index =
                    modelsBloc().indexWhere([id](const InvR& loaded) { return loaded.id == id; });
                // The row may not be among the loaded ones; then it is stored all the same and
                // there is nothing to replace.
                if (index >= 0)
                    modelsBloc().replace(index, *edited);
                redrawList();
                eventbus().fire(ChangedInvREvent(id));
                refreshAppBar();
            }
        }
    } catch (const StaleRecordError& error) {
        stale = errorText(error);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    m_busy = false;
    if (stale)
        leaveAsStored(*stale);
    else if (failure)
        showError(*failure);
}

QCoro::Task<> RilevazioniDetails::deleteRow(InvR row) {
    QPointer<RilevazioniDetails> self(this);
    // Set before the delete, so leaving stores or removes the count even if the delete fails;
    // leaveAsStored is the exception, as it lowers the flag again.
    m_changed = true;
    PageHold hold(this);
    std::optional<QString> failure;
    std::optional<QString> stale;
    std::optional<InvT> stored;
    try {
        auto removing = row.remove();
        co_await std::move(removing);
        // The count as stored now, its rows recounted by the delete.
        auto reading = InvT::findById(m_count.id);
        stored = co_await std::move(reading);
    } catch (const StaleRecordError& error) {
        stale = errorText(error);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    if (!self || !mounted())
        co_return;
    // Released by hand, since leaveAsStored closes the page and the hold would otherwise last
    // until the coroutine ends.
    hold.release();
    if (stale) {
        leaveAsStored(*stale);
        co_return;
    }
    if (failure) {
        showError(*failure);
        // The row slid away: the list shows again what is stored.
        filtersChanged();
        co_return;
    }
    // When the count is not found, the page keeps the header it had.
    if (stored)
        m_count = *stored;
    const qint64 id = row.id;
    modelsBloc().removeWhere([id](const InvR& loaded) { return loaded.id == id; });
    redrawList();
    refreshAppBar();
}

QCoro::Task<> RilevazioniDetails::send() {
    QPointer<RilevazioniDetails> self(this);
    if (loadedCount() == 0) {
        auto telling = commonDialog(this, QStringLiteral("Impossibile inviare una rilevazione vuota."),
                                    QStringLiteral("Attenzione"));
        co_await std::move(telling);
        co_return;
    }
    // Queued as a copy, while the page cannot be left: the count on the page changes once it is stored.
    PageHold hold(this);
    InvT queued = m_count;
    queued.flagInviato = UploadState::daInviare;
    queued.data = OVDateTime::now();
    std::optional<QString> failure;
    std::optional<QString> stale;
    try {
        auto saving = queued.save();
        co_await std::move(saving);
    } catch (const StaleRecordError& error) {
        stale = errorText(error);
    } catch (const std::exception& error) {
        failure = errorText(error);
        // A stale count is an expected refusal and is not reported; other failures are.
        ErrorReport::captureException(error,
                                      {{QStringLiteral("operation"), QStringLiteral("invio rilevazione")}});
    }
    if (!self)
        co_return;
    hold.release();
    if (stale) {
        leaveAsStored(*stale);
        co_return;
    }
    if (failure) {
        // Not queued: the count stays as it was and can be sent again.
        showError(*failure);
        co_return;
    }
    m_count = queued;
    // With queued set, close skips its own save, which would store the same count a second time.
    auto closing = close(true, false);
    co_await std::move(closing);
}

// Decides between three cases. A queued count is not stored again; a changed one is saved, or
// removed as a draft when removed is set; an unchanged one is not touched. So a count opened
// without rows and left as it was is not deleted: removed is true, but m_changed is false and the
// result reports neither a save nor a removal. The return value is that of the pop, or false when
// the page stays or is already gone.
QCoro::Task<bool> RilevazioniDetails::close(bool queued, bool removed) {
    QPointer<RilevazioniDetails> self(this);
    DetailResult result;
    if (queued) {
        // Stored by the send.
        result.saved = m_changed;
    } else if (m_changed) {
        // Stored as a copy, while the page cannot be left.
        PageHold hold(this);
        InvT count = m_count;
        std::optional<QString> failure;
        std::optional<QString> stale;
        try {
            if (removed) {
                auto removing = UploadState::removeDraft(count);
                co_await std::move(removing);
            } else {
                auto saving = count.save();
                co_await std::move(saving);
            }
        } catch (const StaleRecordError& error) {
            stale = errorText(error);
        } catch (const std::exception& error) {
            failure = errorText(error);
        }
        if (!self)
            co_return false;
        if (stale) {
            // Needed only on this path: after a success the hold ends with the block, before the
            // pop below.
            hold.release();
            leaveAsStored(*stale);
            co_return false;
        }
        if (failure) {
            showError(*failure);
            co_return false;
        }
        m_count = count;
        result.saved = !removed;
        result.removed = removed;
    }
    result.model = m_count;
    if (!mounted())
        co_return false;
    co_return OverlayRoute::pop(this, result);
}

QCoro::Task<bool> RilevazioniDetails::onWillPopCallback() {
    auto closing = close(false, loadedCount() == 0);
    co_await std::move(closing);
    // The close has already closed the page.
    co_return false;
}

void RilevazioniDetails::leaveAsStored(const QString& refusal) {
    showError(refusal);
    // Lowered before the pop, so that a close running afterwards finds nothing to store over the
    // count as it is in the database.
    m_changed = false;
    OverlayRoute::pop(this, DetailResult{false, false, m_count});
}

void RilevazioniDetails::requestBack() {
    // Asks the guard instead of popping the route, because a direct pop would skip the save or
    // removal done in close.
    if (m_guard)
        m_guard->requestLeave();
}

void RilevazioniDetails::clearSearchText() {
    m_searchText.clear();
    // There is no scan bar when the count is read-only.
    if (m_scanBar)
        m_scanBar->setCurrentText(QString());
}

void RilevazioniDetails::redrawList() {
    // Also posted after a replacement or a removal, when no row was inserted: the event serves
    // only to have the list drawn again.
    modelsBloc().post(ListModelEvent::itemInserted());
}

void RilevazioniDetails::showError(const QString& failure) {
    WidgetViewContext(this).toastError(failure);
}
