/*
 * Runs the list of stock counts from first tap to stored result. The list's copies of a count are
 * only for display: opening and deleting start again from its id and what the store holds now,
 * since a count can change while it is listed. The work is done in coroutines, and those that
 * touch the page after a wait hold a QPointer to it, as the page may be gone by then. What the
 * detail or a deletion changed goes back into the list through storedChanged, keyed by the count's
 * id.
 */
#include "screens/rilevazioni/RilevazioniFragment.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "models/UploadState.h"
#include "screens/rilevazioni/RilevazioniListItem.h"
#include "screens/rilevazioni/RilevazioniScreens.h"
#include "shell/DeletionPrompt.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/FabTickerProviderStateMixin.h"
#include "shell/OVMDrawerFiltersSwitchItem.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DeleteLater.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"

#include <QLineEdit>

RilevazioniFragment::RilevazioniFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<InvT>(std::move(view), parent),
      m_fab(std::make_unique<FabTickerProviderStateMixin>(this)) {
    setObjectName(QStringLiteral("RilevazioniFragment"));
    // Gives the base list what it needs to follow stored counts: how to get a count's key, how to
    // read one back by that key, and the text for a count that is not found. The key travels as a
    // QVariant, so both functions must agree on its being a 64-bit id.
    followStored({[](const InvT& count) { return QVariant(count.id); },
                  [](QVariant id) { return InvT::findById(id.toLongLong()); },
                  QStringLiteral("Rilevazione non trovata")});
    // The synchroniser's marks reach the list's copies.
    followStoredOn<ChangedInvTEvent>([](const ChangedInvTEvent& event) { return QVariant(event.id); });
}

// Defined here, where FabTickerProviderStateMixin is a complete type: the header only declares it,
// and unique_ptr cannot delete an incomplete type.
RilevazioniFragment::~RilevazioniFragment() = default;

QString RilevazioniFragment::titleText() const {
    return QStringLiteral("Rilevazioni");
}

std::unique_ptr<ListModelBloc<InvT>> RilevazioniFragment::createModelsBloc() {
    return InvT::createProvider();
}

BaseFragmentStateListBase::FilterItems RilevazioniFragment::buildFilterDrawerItems() {
    return {
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Sospesi"), QStringLiteral("stato_N")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Inviabili"), QStringLiteral("stato_T")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Inviati"), QStringLiteral("stato_S"))};
}

QWidget* RilevazioniFragment::buildItem(const InvT& item) {
    QPointer<RilevazioniFragment> self(this);
    auto* row = new RilevazioniListItem(item, [self](const InvT& count) {
        if (self)
            self->onTap(count);
    });
    const qint64 id = item.id;
    // The deletion takes the count from the row when it runs, not from item, so it works on the
    // copy last given to showRecord. The check before it needs only the id, which is copied
    // because item is a reference that may not outlive this call.
    return new DeleteSlidable(
        row, QStringLiteral("Elimina rilevazione"),
        [self, row] {
            if (self)
                self->deleteRilevazione(row->count());
        },
        [self, id]() -> QCoro::Task<bool> {
            // This lambda is not a coroutine itself, it only returns a task, so a plain false has
            // to come from a small inner coroutine.
            if (!self)
                return []() -> QCoro::Task<bool> {
                    co_return false;
                }();
            return self->canDelete(id);
        });
}

QCoro::Task<bool> RilevazioniFragment::canDelete(qint64 id) {
    return DeletionPrompt::ask(this, refusalOf(id),
                               QStringLiteral("Confermi la cancellazione della rilevazione?"));
}

// Reads the count from the store rather than the list, whose copy may not yet show that sending
// has begun. A count that is no longer stored gives no refusal. The answer can be out of date once
// the user has replied to the question, so deleteRilevazione has the state checked again.
QCoro::Task<std::optional<QString>> RilevazioniFragment::refusalOf(qint64 id) {
    auto reading = InvT::findById(id);
    const std::optional<InvT> stored = co_await std::move(reading);
    if (stored && stored->flagInviato == UploadState::inInvio)
        co_return beingSent;
    co_return std::nullopt;
}

void RilevazioniFragment::onTap(const InvT& count) {
    if (isForSelect()) {
        OverlayRoute::pop(this, count);
        return;
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on to its end
    // without being awaited.
    openRilevazione(count);
}

QCoro::Task<std::optional<QString>> RilevazioniFragment::askDescrizione(QWidget* context) {
    DeleteLaterPtr<FieldDialog> dialog(new FieldDialog(context, QStringLiteral("Nuova rilevazione")));
    dialog->setDismissible(false);
    auto* field = new DialogTextField(QString());
    field->lineEdit()->setPlaceholderText(QStringLiteral("Descrizione"));
    field->setValidator([](const QString& text) -> std::optional<QString> {
        if (text.isEmpty())
            return QStringLiteral("Campo obbligatorio");
        return std::nullopt;
    });
    dialog->setField(field);
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->field()->text();
}

QCoro::Task<> RilevazioniFragment::newRilevazione() {
    QPointer<RilevazioniFragment> self(this);
    auto asking = askDescrizione(this);
    const std::optional<QString> descrizione = co_await std::move(asking);
    // The dialog's validator refuses only an empty text. A text of three spaces passes it and is
    // stopped here, without a count being opened.
    if (!self || !descrizione || descrizione->trimmed().isEmpty())
        co_return;
    auto opening = openRilevazione(InvT(*descrizione));
    co_await std::move(opening);
}

QCoro::Task<> RilevazioniFragment::openRilevazione(InvT count) {
    QPointer<RilevazioniFragment> self(this);
    // Must be read before count is moved from on the next line.
    const bool wasNew = count.isNew();
    auto reading = readStored(std::move(count));
    std::optional<InvT> stored = co_await std::move(reading);
    if (!self || !stored)
        co_return;
    count = std::move(*stored);
    auto pushing = DetailPage::push(this, RilevazioniScreens::detailKind, count);
    const std::any answer = co_await std::move(pushing);
    // The pointer form of any_cast gives null instead of throwing, so a page left with no
    // DetailResult simply ends the call.
    const auto* result = std::any_cast<DetailResult>(&answer);
    if (!self || !result)
        co_return;
    // What the detail stored, or deleted, is read as stored now: a new count joins the list.
    const auto* model = std::any_cast<InvT>(&result->model);
    // A new count had no stored id when it was pushed, so the id is taken from the model the
    // detail gives back; the pushed count's id serves when that model is not an InvT.
    const qint64 id = model ? model->id : count.id;
    auto taking = storedChanged(id, wasNew && result->saved);
    co_await std::move(taking);
    // A count that was deleted in the detail, or left unsaved, does not ask for a pass.
    if (self && result->saved)
        eventbus().fire(ForceSync{});
}

QCoro::Task<> RilevazioniFragment::deleteRilevazione(InvT count) {
    QPointer<RilevazioniFragment> self(this);
    // The list may go while the count is deleted: the outcome is shown on the window.
    WidgetViewContext context(window());
    std::optional<QString> failure;
    try {
        // Unless the synchroniser has meanwhile started sending it.
        const QString notRemoved = QStringLiteral("Impossibile eliminare la rilevazione");
        auto removing = UploadState::removeUnlessBeingSent(count, QStringLiteral("InvT"),
                                                           {beingSent, notRemoved, notRemoved});
        co_await std::move(removing);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        context.toastError(*failure);
        // The row slid away: the list shows again what is stored.
        if (self)
            filtersChanged();
        co_return;
    }
    context.toastSuccess(QStringLiteral("Rilevazione eliminata con successo"));
    if (self)
        storedChanged(count.id);
}

QWidget* RilevazioniFragment::buildHasData() {
    QWidget* list = BaseFragmentStateList<InvT>::buildHasData();
    // The page with the button is built once and returned again on later calls. m_page is a
    // QPointer, so it turns null if the page is destroyed and the next call builds another.
    if (!m_page) {
        QPointer<RilevazioniFragment> self(this);
        m_page = m_fab->buildPageWithFab(
            list,
            [self] {
                if (self)
                    self->newRilevazione();
            },
            QStringLiteral("rilevazioniPage"));
    }
    return m_page;
}

// Both the button and the base list must see each scroll; the base's own answer is dropped and
// false is returned in its place.
bool RilevazioniFragment::onListScroll(const ScrollNotification& notification) {
    m_fab->onScrollFab(notification);
    BaseFragmentStateList<InvT>::onListScroll(notification);
    return false;
}
