/*
 * Runs the list page of verifications kept on the device and the ways in and out of it. Rows come
 * from the provider made by VerificheDoc and are identified throughout by guid, which is also how
 * a changed record is read again and put back in the list. A tap either answers a selection or
 * opens a detail page, the add button merges what was taken into the list, and a swipe asks and
 * cancels before the row goes. These flows are coroutines, so each one checks a QPointer to the
 * fragment after a wait before touching it.
 */
#include "screens/verifiche/VerificheDocFragment.h"

#include "core/AppEvents.h"
#include "models/DocT.h"
#include "models/VerificheDocSync.h"
#include "models/VerificheDocTake.h"
#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/FabTickerProviderStateMixin.h"
#include "shell/OVMDrawerFiltersSwitchItem.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteLater.h"
#include "widgets/DeleteSlidable.h"

namespace {
constexpr int documentDetailKind = 3;
}

VerificheDocFragment::VerificheDocFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<VerificheDoc>(std::move(view), parent),
      m_fab(std::make_unique<FabTickerProviderStateMixin>(this)) {
    setObjectName(QStringLiteral("VerificheDocFragment"));
    followStored({[](const VerificheDoc& verifica) { return QVariant(verifica.guid); },
                  [](QVariant guid) { return VerificheDoc::findByGUID(guid.toString()); },
                  QStringLiteral("Verifica documento non trovata")});
    // What the detail's pages store reaches the list's copies.
    followStoredOn<ChangedVerificaDocEvent>(
        [](const ChangedVerificaDocEvent& event) { return QVariant(event.guid); });
}

VerificheDocFragment::~VerificheDocFragment() = default;

QString VerificheDocFragment::titleText() const {
    return QStringLiteral("Verifiche documenti");
}

std::unique_ptr<ListModelBloc<VerificheDoc>> VerificheDocFragment::createModelsBloc() {
    return VerificheDoc::createProvider();
}

BaseFragmentStateListBase::FilterItems VerificheDocFragment::buildFilterDrawerItems() {
    return {
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("In corso"), QStringLiteral("stato_O")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Con differenze"),
                                                     QStringLiteral("stato_P")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Senza differenze"),
                                                     QStringLiteral("stato_R"))};
}

QWidget* VerificheDocFragment::buildItem(const VerificheDoc& item) {
    QPointer<VerificheDocFragment> self(this);
    auto* row = new VerificheDocListItem(item, VerificheDocListItem::Kind::Stored,
                                         [self](const VerificheDoc& verifica) {
                                             if (self)
                                                 self->onTap(verifica);
                                         });
    // The guid is copied because item is a reference that may be gone by the time the callback
    // runs.
    const QString guid = item.guid;
    // The cancel callback asks the row for its verification at the moment of the swipe, so it gets
    // what showRecord() last put there rather than the item the row was built from. The last
    // argument is true only for a verification in progress.
    return new DeleteSlidable(
        row, QStringLiteral("Annulla Verifica"),
        [self, guid] {
            if (self)
                self->removeCancelled(guid);
        },
        [self, row]() -> QCoro::Task<bool> { return cancelVerifica(self, row->verifica()); },
        item.stato == VerificheDocStato::IN_VERIFICA);
}

void VerificheDocFragment::onTap(const VerificheDoc& verifica) {
    // In selection mode the tapped verification becomes the answer of the route, and no detail is
    // opened.
    if (isForSelect()) {
        OverlayRoute::pop(this, verifica);
        return;
    }
    goToDetail(verifica);
}

QCoro::Task<> VerificheDocFragment::goToTake() {
    QPointer<VerificheDocFragment> self(this);
    WidgetViewContext context(this);
    auto selecting = context.selectPage(SelectionType::SELECT_TYPE_VERIFICHE_DOC_TAKE, {}, false);
    const std::any answer = co_await std::move(selecting);
    // The pointer form of any_cast gives null for an empty answer or one of another type, so
    // leaving the page without choosing ends quietly at the next check. The result points into
    // answer, which has to stay alive while it is used.
    const auto* result = std::any_cast<VerificheDocTake::PageResult>(&answer);
    if (!self || !result)
        co_return;
    const std::optional<VerificheDoc> taken = VerificheDocTake::fromSelection(*result);
    if (!taken)
        co_return;
    // The multiGuid value is not the guid of a row that could be inserted, so the list is
    // refreshed through filtersChanged() instead.
    if (taken->guid == VerificheDoc::multiGuid) {
        filtersChanged();
        co_return;
    }
    // A verification already on the device comes back as it is stored: it shows once, at the top.
    const QString guid = taken->guid;
    const auto same = [guid](const VerificheDoc& row) {
        return row.guid == guid;
    };
    // Removing comes before inserting: a verification that was, say, fifth in the list leaves that
    // place and goes in at index 0, instead of showing twice.
    modelsBloc().removeWhere(same);
    auto inserting = modelsBloc().insertIfListed(*taken, 0, same);
    co_await std::move(inserting);
}

// The record is taken by value because the coroutine goes on after its caller has returned. It is
// read again first, so the choice between the two detail pages rests on the stored state and not
// on the copy in the row.
QCoro::Task<> VerificheDocFragment::goToDetail(VerificheDoc verifica) {
    QPointer<VerificheDocFragment> self(this);
    // Read before the record is moved into readStored(), since a moved-from verification can no
    // longer tell.
    const bool wasNew = verifica.isNew();
    auto reading = readStored(std::move(verifica));
    std::optional<VerificheDoc> stored = co_await std::move(reading);
    if (!self || !stored)
        co_return;
    verifica = std::move(*stored);
    if (verifica.isLinkedToLocalDoc()) {
        // Dereferencing idDoc relies on isLinkedToLocalDoc() being true only when the id is set.
        auto reading = DocT::findById(*verifica.idDoc);
        const std::optional<DocT> doc = co_await std::move(reading);
        if (!self)
            co_return;
        if (!doc) {
            WidgetViewContext(this).toastError(QStringLiteral("Verifica documento non valida"));
            co_return;
        }
        // The answer of the document's page is not used: this branch ends without calling
        // storedChanged().
        auto showing = DetailPage::push(this, documentDetailKind, *doc);
        co_await std::move(showing);
        co_return;
    }
    // Kept aside because the record is moved into the shared pointer handed to the detail, and the
    // guid is still needed once the page closes.
    const QString guid = verifica.guid;
    auto pushing = DetailPage::push(this, VerificheDocDetails::detailKind,
                                    std::make_shared<VerificheDoc>(std::move(verifica)));
    const std::any answer = co_await std::move(pushing);
    const auto* result = std::any_cast<DetailResult>(&answer);
    if (!self || !result)
        co_return;
    // The second argument is true only for a verification that was new before the page opened and
    // was saved there. A new one left unsaved, or an old one saved again, passes false.
    auto taking = storedChanged(guid, wasNew && result->saved);
    co_await std::move(taking);
}

// Static and given a QPointer, so that nothing depends on this while the dialog or the server is
// awaited. A refusal, a fragment that has gone or a caught error all give false, and the row then
// stays.
QCoro::Task<bool> VerificheDocFragment::cancelVerifica(QPointer<VerificheDocFragment> self,
                                                       VerificheDoc verifica) {
    if (!self)
        co_return false;
    DeleteLaterPtr<AlertDialog> dialog(new AlertDialog(self, QStringLiteral("Annullo verifica")));
    dialog->setMessage(QStringLiteral("Annullare il prelievo della verifica?"));
    // The buttons capture a plain pointer because ownership stays with dialog, which lives until
    // this coroutine ends.
    AlertDialog* raw = dialog.get();
    dialog->addButton(QStringLiteral("NO"), [raw] { raw->reject(); });
    dialog->addButton(QStringLiteral("SONO SICURO"), [raw] { raw->accept(); });
    auto answering = dialog->run();
    const int answer = co_await std::move(answering);
    if (answer != BarrierDialog::Accepted || !self)
        co_return false;
    WidgetViewContext context(self);
    // The error text is carried out of the try block and shown afterwards. When cancel() throws,
    // cancelled keeps its initial false, so the error also reaches the caller as "not cancelled".
    std::optional<QString> failure;
    bool cancelled = false;
    try {
        auto cancelling = VerificheDocSync::cancel(context, std::move(verifica));
        cancelled = co_await std::move(cancelling);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // Released on the server but not deleted here: the row stays with what is stored.
    if (failure && self)
        WidgetViewContext(self).toastError(*failure);
    co_return cancelled;
}

void VerificheDocFragment::removeCancelled(const QString& guid) {
    // Started without being awaited: the success message does not wait for the list to finish its
    // update.
    storedChanged(guid);
    WidgetViewContext(this).toastSuccess(QStringLiteral("Verifica documento annullata con successo"));
}

QWidget* VerificheDocFragment::buildHasData() {
    QWidget* list = BaseFragmentStateList<VerificheDoc>::buildHasData();
    // The page with the add button is built once and handed back on later calls. As m_page is a
    // QPointer, it turns null if the page is destroyed, and the next call then builds a new one
    // around the current list.
    if (!m_page) {
        QPointer<VerificheDocFragment> self(this);
        m_page = m_fab->buildPageWithFab(
            list,
            [self] {
                if (self)
                    self->goToTake();
            },
            QStringLiteral("verificheDocPage"));
    }
    return m_page;
}

bool VerificheDocFragment::onListScroll(const ScrollNotification& notification) {
    // The button sees the scroll first, then the base list gets it. The result is false whatever
    // the base answers.
    m_fab->onScrollFab(notification);
    BaseFragmentStateList<VerificheDoc>::onListScroll(notification);
    return false;
}
