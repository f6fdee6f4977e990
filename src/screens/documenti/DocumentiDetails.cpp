/*
 * Runs the document detail: it chooses the tabs, loads the rows, builds one page per tab and keeps
 * tab bar, stack and app bar in step. Document and rows are held by shared pointers that the pages
 * use too, so a row stored here is seen by them without copying. Adding and changing a row both go
 * through the editor and then the post, and only a stored row enters the list. Leaving passes
 * through the back guard, which saves the document before the screen closes with its result. The
 * coroutines check that the screen still exists after a wait before they use it.
 */
#include "screens/documenti/DocumentiDetails.h"

#include "core/AppEvents.h"
#include "data/Params.h"
#include "models/LookupQueries.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPageState.h"
#include "screens/documenti/DocumentRows.h"
#include "screens/documenti/DocumentiAnalisiGuadagnoPage.h"
#include "screens/documenti/DocumentiRiepilogoPage.h"
#include "screens/documenti/DocumentiTrasportoPage.h"
#include "screens/sommario/AppBarTabBar.h"
#include "shell/DetailResult.h"
#include "shell/OverlayRoute.h"
#include "shell/ScaffoldBloc.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/BackGuard.h"
#include "widgets/HorizontalSwipe.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One editor shared by all details. It is empty until setRowEditor is called, and until then
// adding or changing a row ends without effect.
DocumentiDetails::RowEditor& rowEditor() {
    static DocumentiDetails::RowEditor editor;
    return editor;
}
} // namespace

DocumentiDetails::DocumentiDetails(std::shared_ptr<DocT> doc, ScaffoldBloc* scaffoldBloc, QWidget* parent)
    : BaseFragmentState(BaseFragment{scaffoldBloc, false, std::nullopt}, parent), m_doc(std::move(doc)),
      m_rows(std::make_shared<QList<DocR>>()), m_tabs(tabsOf(*m_doc)) {
    setObjectName(QStringLiteral("DocumentiDetails"));
    // Without a scaffold there is no tab bar; setCurrentIndex then switches the page directly.
    if (!scaffoldBloc)
        return;
    QStringList texts;
    for (const Tab tab : std::as_const(m_tabs))
        texts << tabText(tab);
    auto* tabs = new AppBarTabBar(texts);
    m_tabBar = tabs;
    connect(tabs, &QTabBar::currentChanged, this, &DocumentiDetails::onTabChanged);
    scaffoldBloc->appBarBottom(tabs);
    scaffoldBloc->appBarTitle(QStringLiteral("Documento"));
    // Back is there before the rows are, so that a failed load is no dead end.
    scaffoldBloc->appBarLeftIcon(buildLeftIcon());
}

void DocumentiDetails::setRowEditor(RowEditor editor) {
    rowEditor() = std::move(editor);
}

QString DocumentiDetails::tabText(Tab tab) {
    switch (tab) {
    case Tab::articoli:
        return QStringLiteral("ARTICOLI");
    case Tab::dettaglio:
        return QStringLiteral("DETTAGLIO");
    case Tab::trasporto:
        return QStringLiteral("TRASPORTO");
    case Tab::analisi:
        return QStringLiteral("ANALISI");
    case Tab::riepilogo:
        break;
    }
    return QStringLiteral("RIEPILOGO");
}

// The order here is also the index of the pages in m_pages and in the stack. A document that is
// not editable, has no transport and lacks the analysis right gives dettaglio at 0 and riepilogo
// at 1. The list is made once in the constructor, so it does not follow a later change of the
// document.
QList<DocumentiDetails::Tab> DocumentiDetails::tabsOf(const DocT& doc) {
    QList<Tab> tabs;
    if (doc.canEdit())
        tabs << Tab::articoli;
    tabs << Tab::dettaglio;
    if (doc.flagTrasporto)
        tabs << Tab::trasporto;
    const auto params = Params::current();
    if (params && params->rights.documenti_analisiguadagno)
        tabs << Tab::analisi;
    tabs << Tab::riepilogo;
    return tabs;
}

// Fills the existing list instead of replacing the pointer, since the rows page holds the same
// list.
QCoro::Task<bool> DocumentiDetails::loadData() {
    // Read once: later changes of the rows come from this screen only.
    *m_rows = m_doc->fetchRows(LookupQueries::executor(nullptr));
    m_loaded = true;
    co_return true;
}

QWidget* DocumentiDetails::buildHasData() {
    // The pages are built once; a later rebuild returns the same widget, so they keep their state.
    if (!m_guard)
        buildPages();
    return m_guard;
}

void DocumentiDetails::buildPages() {
    ScaffoldBloc* bloc = view().scaffoldBloc;
    const BaseFragment embedded{bloc, true, std::nullopt};
    QPointer<DocumentiDetails> self(this);
    m_stack = new QStackedWidget;
    for (const Tab tab : std::as_const(m_tabs)) {
        QWidget* page = nullptr;
        switch (tab) {
        case Tab::articoli: {
            BaseListFragment catalogue;
            catalogue.scaffoldBloc = bloc;
            // The callbacks hold a guarded pointer, so a call that comes after the screen is gone
            // does nothing.
            auto* fragment = new ArticoliFragment(catalogue, m_doc, [self](const Articoli& articolo) {
                if (self)
                    self->newRow(articolo);
            });
            m_catalogue = fragment;
            page = fragment;
            break;
        }
        case Tab::dettaglio:
            page = new DocumentRows(
                embedded, m_doc, m_rows,
                [self](const DocR& row) {
                    if (self)
                        self->editRow(row);
                },
                [self] {
                    if (self)
                        self->refreshAppBar();
                });
            break;
        case Tab::trasporto:
            page = new DocumentiTrasportoPage(embedded, m_doc);
            break;
        case Tab::analisi:
            page = new DocumentiAnalisiGuadagnoPage(embedded, m_doc);
            break;
        case Tab::riepilogo:
            page = new DocumentiRiepilogoPage(embedded, m_doc, *this);
            break;
        }
        m_pages << page;
        m_stack->addWidget(page);
    }
    // A tab chosen while the rows were still loading has only changed m_currentIndex; the new
    // stack catches up here.
    m_stack->setCurrentIndex(m_currentIndex);
    connect(new HorizontalSwipe(m_stack), &HorizontalSwipe::swiped, this, [this](int step) {
        // A swipe past either end is ignored: at index 0 a step of -1 gives -1. Valid ones go
        // through setCurrentIndex, so that the tab bar moves too.
        const int index = m_currentIndex + step;
        if (index >= 0 && index < m_tabs.size())
            setCurrentIndex(index);
    });
    // Every page is set up at once, so that the hidden ones load and listen as well.
    for (QWidget* page : std::as_const(m_pages))
        page->ensurePolished();

    auto* guard = new BackGuard(
        m_stack,
        [self]() -> QCoro::Task<bool> {
            return self ? self->onWillPopCallback() : []() -> QCoro::Task<bool> {
                co_return false;
            }();
        },
        this);
    guard->hide();
    // Comes after onWillPopCallback has finished, so the saved and deleted flags already hold the
    // outcome of the save.
    connect(guard, &BackGuard::leaveAccepted, this, [this] {
        const DocT& doc = *m_doc;
        OverlayRoute::pop(this, DetailResult{m_leftSaved, m_leftDeleted, doc});
    });
    m_guard = guard;
}

// Null both for a tab that is not offered and for any tab before the pages are built, so callers
// must test the result.
QWidget* DocumentiDetails::page(Tab tab) const {
    const int index = int(m_tabs.indexOf(tab));
    return index < 0 ? nullptr : m_pages.value(index).data();
}

void DocumentiDetails::setCurrentIndex(int index) {
    // The tab bar is the leading side: its currentChanged signal calls onTabChanged, which moves
    // the stack. Moving the stack directly would leave the tab bar behind.
    if (m_tabBar)
        m_tabBar->setCurrentIndex(index);
    else
        onTabChanged(index);
}

void DocumentiDetails::onTabChanged(int index) {
    if (!mounted() || index < 0 || index >= m_tabs.size())
        return;
    if (index != m_currentIndex) {
        m_currentIndex = index;
        if (m_stack)
            m_stack->setCurrentIndex(index);
        // The rows may have changed since the last analysis, so each entry to the tab computes it
        // again.
        if (auto* analisi = qobject_cast<DocumentiAnalisiGuadagnoPage*>(page(Tab::analisi));
            analisi && currentTab() == Tab::analisi)
            analisi->refreshData();
        if (currentTab() == Tab::riepilogo) {
            // Drawn at once with the present figures; enterRiepilogo draws it a second time if it
            // recalculates them.
            redrawRiepilogo();
            if (m_doc->canEdit())
                enterRiepilogo();
        }
    }
    refreshAppBar();
}

// Recalculates the document's figure only when its payment has autoAcconto set; with no payment or
// without that setting nothing changes. The document is held by its own pointer, so it outlives
// the wait even if the screen does not.
QCoro::Task<> DocumentiDetails::enterRiepilogo() {
    QPointer<DocumentiDetails> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    try {
        auto reading = doc->pagamentoModel();
        const std::optional<Pagamenti> pagamento = co_await std::move(reading);
        if (!self || !pagamento || !pagamento->autoAcconto())
            co_return;
        doc->recalcAutoAcconto();
    } catch (const std::exception& e) {
        if (self)
            WidgetViewContext(this).toastError(QString::fromUtf8(e.what()));
        co_return;
    }
    redrawRiepilogo();
}

// The summary draws the header's figures once: rows added, changed or deleted since change them.
void DocumentiDetails::redrawRiepilogo() {
    // The tab is tested again because the user may have moved on during a wait; a hidden summary
    // is redrawn when it is next entered.
    if (auto* riepilogo = qobject_cast<BaseFragmentState*>(page(Tab::riepilogo));
        riepilogo && currentTab() == Tab::riepilogo)
        riepilogo->rebuild();
}

void DocumentiDetails::refreshAppBar() {
    ScaffoldBloc* bloc = view().scaffoldBloc;
    if (!mounted() || !bloc)
        return;
    QWidget* current = m_pages.value(m_currentIndex);
    // The catalogue is a container: its app bar is published by its active page, which may not
    // exist yet.
    if (auto* catalogue = qobject_cast<ArticoliFragment*>(current)) {
        if (catalogue->activePage())
            catalogue->activePage()->refreshAppBar();
    } else if (auto* state = qobject_cast<BaseFragmentState*>(current)) {
        state->refreshAppBar();
    }
    // Leaving goes through this screen's back guard, whichever page published the app bar.
    bloc->appBarLeftIcon(buildLeftIcon());
}

QWidget* DocumentiDetails::buildLeftIcon() {
    return DocumentiDetailPage::appBarButton(QStringLiteral("backButton"), AppIcons::Icon::ArrowBack, this,
                                             [this] { requestBack(); });
}

void DocumentiDetails::requestBack() {
    // Before the pages exist there is no guard and nothing to save, so the screen closes directly
    // and without a result.
    if (m_guard)
        m_guard->requestLeave();
    else
        OverlayRoute::pop(this);
}

// Saves the document on the way out and records what the closing result will report. With the save
// done, a document with cnt 3 is reported as saved, and an unconfirmed one with cnt 0 that was not
// fetched remotely as deleted. A save that is not done leaves both flags false.
QCoro::Task<bool> DocumentiDetails::onWillPopCallback() {
    QPointer<DocumentiDetails> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    // Worked out before the save starts, from the document as the user leaves it.
    const bool empty = !doc->flagConfermato && doc->cnt == 0 && !doc->isRemoteFetched();
    WidgetViewContext context(this);
    auto saving = doc->saveFromUI(context);
    const bool done = co_await std::move(saving);
    if (self) {
        m_leftSaved = done && !empty;
        m_leftDeleted = done && empty;
    }
    // The page closes whatever the outcome: a failure was shown by the save.
    co_return true;
}

bool DocumentiDetails::readsBarcodes() const {
    // The catalogue takes the scans of an editable document whichever tab is shown.
    return m_doc->canEdit() && m_catalogue && m_catalogue->activePage() &&
           m_catalogue->activePage()->readsBarcodes();
}

void DocumentiDetails::onBarcodeScanned(const QString& barcode) {
    if (readsBarcodes())
        m_catalogue->activePage()->onBarcodeScanned(barcode);
}

// The article is taken by value, because the caller's reference may no longer be valid once the
// coroutine has been suspended.
QCoro::Task<> DocumentiDetails::newRow(Articoli articolo) {
    if (!m_doc->canEdit())
        co_return;
    QPointer<DocumentiDetails> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    std::optional<DocR> row;
    try {
        auto making = DocR::withArticolo(*doc, articolo);
        row = co_await std::move(making);
    } catch (const std::exception& e) {
        if (self)
            WidgetViewContext(this).toastError(QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    auto editing = editAndPost(std::move(*row));
    const std::optional<DocR> stored = co_await std::move(editing);
    if (!self || !stored)
        co_return;
    // Reached only after the post succeeded, so a cancelled or failed row never appears in the
    // list.
    m_rows->append(*stored);
    rowStored(*stored);
}

QCoro::Task<> DocumentiDetails::editRow(DocR row) {
    if (!m_doc->canEdit())
        co_return;
    QPointer<DocumentiDetails> self(this);
    // Kept apart because the row itself is moved into the editor call, and the id is needed to
    // find its place afterwards.
    const qint64 id = row.id;
    auto editing = editAndPost(std::move(row));
    const std::optional<DocR> stored = co_await std::move(editing);
    if (!self || !stored)
        co_return;
    // Searched after the wait, since the list may have changed while the editor was open and an
    // earlier position could point to another row. If the row is no longer there, nothing is
    // replaced.
    const auto found =
        std::find_if(m_rows->begin(), m_rows->end(), [id](const DocR& r) { return r.id == id; });
    if (found == m_rows->end())
        co_return;
    *found = *stored;
    rowStored(*stored);
}

// Repeats editor and post until the row is stored or the user gives up. It returns the stored row,
// or nothing when the edit was cancelled, the screen is gone or the document is no longer
// editable. The callers change the list only when they get a row.
QCoro::Task<std::optional<DocR>> DocumentiDetails::editAndPost(DocR row) {
    QPointer<DocumentiDetails> self(this);
    const std::shared_ptr<DocT> doc = m_doc;
    const RowEditor editor = rowEditor();
    if (!editor)
        co_return std::nullopt;
    std::optional<DocR> edited = row;
    while (true) {
        auto editing = editor(this, doc, *edited);
        edited = co_await std::move(editing);
        // The document can stop being editable while the editor is open, so this is tested again
        // before posting.
        if (!self || !edited || !doc->canEdit())
            co_return std::nullopt;
        // Carries the message out of the catch block, because a coroutine cannot wait inside one.
        // A post that returns false and one that throws thus end in the same dialog.
        std::optional<QString> failure;
        try {
            auto posting = doc->postRow(*edited);
            if (co_await std::move(posting))
                co_return edited;
            failure = QStringLiteral("Impossibile salvare la riga");
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (!self)
            co_return std::nullopt;
        // The row goes back to the editor as the user left it, so that nothing typed is lost.
        WidgetViewContext context(this);
        auto showing = context.errorDialog(*failure);
        co_await std::move(showing);
        if (!self)
            co_return std::nullopt;
        // With the document locked another round could not store the row, so the screen closes
        // instead of opening the editor again.
        if (!doc->canEdit()) {
            leaveAsStored();
            co_return std::nullopt;
        }
    }
}

// Pops the route directly, past the back guard, so that no save runs. Both flags are false: the
// result reports neither a save nor a deletion.
void DocumentiDetails::leaveAsStored() {
    OverlayRoute::pop(this, DetailResult{false, false, *m_doc});
}

// Call this after m_rows has been updated, so that listeners of the event and the redrawn pages
// find the new row in the shared list.
void DocumentiDetails::rowStored(const DocR& row) {
    eventbus().fire(ChangedArticoloEvent(row.articolo, m_doc->id, false));
    redrawRiepilogo();
    refreshAppBar();
}

void DocumentiDetails::initEventBus() {
    BaseFragmentState::initEventBus();
    m_firstLayout = eventbus().listen<OnFirstLayoutEvent>(
        this, [this](const OnFirstLayoutEvent& event) { onFirstLayoutOf(event.screen); });
}

void DocumentiDetails::onFirstLayoutOf(QObject* screen) {
    // Handed over once only; later changes of the app bar come from tab switches and stored rows.
    if (m_appBarHanded || !screen || !mounted())
        return;
    // The first page that lays out publishes its app bar through this screen.
    if (qobject_cast<DocumentRows*>(screen) || qobject_cast<ArticoliPageState*>(screen)) {
        auto* widget = qobject_cast<QWidget*>(screen);
        // The event bus also carries layouts of other screens, and the same page classes can
        // appear there; only pages inside this detail count.
        if (!widget || !isAncestorOf(widget))
            return;
        m_appBarHanded = true;
        refreshAppBar();
    }
}

void DocumentiDetails::doneEventBus() {
    // The listener captures this screen, so it must be cancelled before the screen goes away.
    m_firstLayout.cancel();
    BaseFragmentState::doneEventBus();
}
