/*
 * Lists the stored documents and handles opening, adding and deleting them while keeping the rows
 * in step with storage. A tap reads the document again before showing its detail; a swipe first
 * goes through canDelete() and then deleteDocumento(). Changes made elsewhere arrive as
 * ChangedDocEvent between initEventBus() and doneEventBus(), and onChangedDoc() updates the list
 * before it may ask for a synchronisation. Callbacks and coroutines hold a QPointer where they
 * need the fragment later, since it may go in the meantime.
 */
#include "screens/documenti/DocumentiFragment.h"

#include "core/AppEvents.h"
#include "core/Globals.h"
#include "data/Params.h"
#include "models/UploadState.h"
#include "models/VerificheDoc.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/documenti/DocumentiScreens.h"
#include "shell/DeletionPrompt.h"
#include "shell/FabTickerProviderStateMixin.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogsCommon.h"

DocumentiFragment::DocumentiFragment(BaseListFragment view, Options options, QWidget* parent)
    : BaseFragmentStateList<DocT>(view, parent), m_options(std::move(options)),
      m_filters(view.additiveFilters.value_or(QVariantMap())),
      m_fab(std::make_unique<FabTickerProviderStateMixin>(this)) {
    setObjectName(QStringLiteral("DocumentiFragment"));
    // Gives the base class what it needs to follow a document: its key, how to read it again by
    // that key, and the message for one not found.
    followStored({[](const DocT& doc) { return QVariant(doc.id); },
                  [](QVariant id) { return DocT::findById(id.toLongLong()); },
                  QStringLiteral("Documento non trovato")});
}

DocumentiFragment::~DocumentiFragment() = default;

// With one party fixed in the params the search icon is hidden; without params it is shown.
bool DocumentiFragment::searchIcon() const {
    const std::shared_ptr<Params> params = Params::current();
    return !params || params->fixedClienteFornitore().isEmpty();
}

std::unique_ptr<ListModelBloc<DocT>> DocumentiFragment::createModelsBloc() {
    return DocT::createProvider(m_filters);
}

BaseFragmentStateListBase::FilterItems DocumentiFragment::buildFilterDrawerItems() {
    FilterItems items{
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Sospesi"), QStringLiteral("stato_N")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Inviabili"), QStringLiteral("stato_T")),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Inviati"), QStringLiteral("stato_S"))};
    // The group depends on showExtra at the moment the items are built.
    if (globals().showExtra)
        items << std::make_shared<OVMDrawerFiltersSwitchItems>(
            QStringLiteral("Tipologia"),
            QList<OVMDrawerFiltersSwitchItem>{
                OVMDrawerFiltersSwitchItem(QStringLiteral("Normali"), QStringLiteral("flagExtra_N")),
                OVMDrawerFiltersSwitchItem(QStringLiteral("Extracontabili"), QStringLiteral("flagExtra_E"))});
    return items;
}

QWidget* DocumentiFragment::buildItem(const DocT& item) {
    QPointer<DocumentiFragment> self(this);
    auto* row = new DocumentiListItem(item, [self](const DocT& doc) {
        if (self)
            self->onTap(doc);
    });
    // The id is copied because item is only a reference, while the callbacks run later.
    const qint64 id = item.id;
    return new DeleteSlidable(
        row, QStringLiteral("Elimina documento"),
        [self, row] {
            // Takes the document from the row widget, not from item: showRecord() may have
            // replaced the row's copy since it was built.
            if (self)
                self->deleteDocumento(row->doc());
        },
        [self, id]() -> QCoro::Task<bool> {
            // This callback is a plain function that returns a task, not a coroutine, so no
            // captured value is read from the closure after a suspension. The inner coroutine,
            // which only answers false, captures nothing for the same reason.
            if (!self)
                return []() -> QCoro::Task<bool> {
                    co_return false;
                }();
            return self->canDelete(id);
        });
}

// When the list is open for selection, the tapped document becomes the result of the route and no
// detail opens.
void DocumentiFragment::onTap(const DocT& doc) {
    if (isForSelect()) {
        OverlayRoute::pop(this, doc);
        return;
    }
    openDocument(doc);
}

QCoro::Task<> DocumentiFragment::openDocument(DocT doc) {
    QPointer<DocumentiFragment> self(this);
    auto reading = readStored(std::move(doc));
    std::optional<DocT> stored = co_await std::move(reading);
    // Nothing opens when the document could not be read again.
    if (!self || !stored)
        co_return;
    // The list learns what the detail stored through ChangedDocEvent.
    auto showing = DocumentiScreens::showDocumentDetail(this, std::move(*stored));
    co_await std::move(showing);
}

QCoro::Task<> DocumentiFragment::newDocument() {
    // The list's own filters go along, so the new document starts from the same narrowing as the
    // list, such as one party.
    auto showing = DocumentiScreens::showNewDocument(this, m_filters);
    co_await std::move(showing);
}

// Passes the running check to the prompt together with the question, so that a refusal can take
// the question's place.
QCoro::Task<bool> DocumentiFragment::canDelete(qint64 id) {
    return DeletionPrompt::ask(this, refusalOf(id),
                               QStringLiteral("Confermi la cancellazione del documento?"));
}

// The link to a verification is tested first, so its message wins when the document is also being
// sent. A document no longer stored gives no refusal here. Being static, it needs no guard on the
// fragment.
QCoro::Task<std::optional<QString>> DocumentiFragment::refusalOf(qint64 id) {
    auto checking = VerificheDoc::isLinkedToDoc(id);
    if (co_await std::move(checking))
        co_return linkedToVerifica;
    auto reading = DocT::findById(id);
    const std::optional<DocT> stored = co_await std::move(reading);
    if (stored && stored->flagInviato == UploadState::inInvio)
        co_return beingSent;
    co_return std::nullopt;
}

QCoro::Task<> DocumentiFragment::deleteDocumento(DocT doc) {
    QPointer<DocumentiFragment> self(this);
    // The list may go while the document is deleted: the outcome is shown on the window.
    WidgetViewContext context(window());
    std::optional<QString> failure;
    qint64 flagInviato = UploadState::nonInCoda;
    try {
        // Unless the synchroniser has meanwhile started sending it.
        auto removing =
            UploadState::removeUnlessBeingSent(doc, QStringLiteral("DocT"),
                                               {beingSent, QStringLiteral("Documento non trovato"),
                                                QStringLiteral("Impossibile eliminare il documento")});
        // The state returned by the removal, not the flagInviato of the copy in doc, decides about
        // the warning below.
        flagInviato = co_await std::move(removing);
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
    // The list is updated before the warning, which waits for the user. The toast and the warning
    // need no test of self because their context is the window.
    if (self)
        storedChanged(doc.id);
    context.toastSuccess(deleted);
    // Only a document the server already has must be removed there too; one still queued never
    // reaches it.
    if (flagInviato == UploadState::inviato) {
        auto warning =
            context.commonDialog(removeByHand, QStringLiteral("Attenzione"), QStringLiteral("Ho capito"));
        co_await std::move(warning);
    }
}

void DocumentiFragment::initEventBus() {
    m_changedDoc = eventbus().listen<ChangedDocEvent>(
        this, [this](const ChangedDocEvent& event) { onChangedDoc(event); });
    BaseFragmentStateList<DocT>::initEventBus();
}

// Ends the subscription begun in initEventBus(). Both overrides must call the base version, or its
// part of the work is lost.
void DocumentiFragment::doneEventBus() {
    m_changedDoc.cancel();
    BaseFragmentStateList<DocT>::doneEventBus();
}

// The event is taken by value because the coroutine goes on after the caller's reference may have
// ended. A document both new and deleted is not announced to the list as new.
QCoro::Task<> DocumentiFragment::onChangedDoc(ChangedDocEvent event) {
    QPointer<DocumentiFragment> self(this);
    // The list's copy follows what is stored: the synchroniser's marks, a confirmation, a deletion.
    auto taking = storedChanged(event.id, event.isNew && !event.deleted);
    co_await std::move(taking);
    // The synchroniser is asked only once the list has taken the change, and not after a deletion
    // or an event marked noSync.
    if (self && !event.deleted && !event.noSync)
        eventbus().fire(ForceSync{});
}

QWidget* DocumentiFragment::buildHasData() {
    QWidget* list = BaseFragmentStateList<DocT>::buildHasData();
    if (!m_options.allowNew)
        return list;
    // The page with the add button is built once and returned on later calls. The guarded pointer
    // turns null if the page is destroyed, and the next call then builds another.
    if (!m_page) {
        QPointer<DocumentiFragment> self(this);
        m_page = m_fab->buildPageWithFab(
            list,
            [self] {
                if (self)
                    self->newDocument();
            },
            QStringLiteral("documentiPage"));
    }
    return m_page;
}

// The add button sees the scroll first, then the base class; the answer is false whatever the base
// returns.
bool DocumentiFragment::onListScroll(const ScrollNotification& notification) {
    m_fab->onScrollFab(notification);
    BaseFragmentStateList<DocT>::onListScroll(notification);
    return false;
}
