/*
 * Runs an article list in three settings: inside a document, as a picker, and as a plain
 * catalogue. A set m_docT means the first and changes the title, the price kind, taps and scans;
 * isForSelect() tells the other two apart. createModelsBloc() gathers the filters that feed the
 * list, and items that refresh themselves write their article back to the loaded rows through
 * keptCurrent(). The coroutines hold the page in a QPointer and test it after waiting, since it
 * may be gone by then. Event subscriptions last from initEventBus() to doneEventBus().
 */
#include "screens/articoli/ArticoliPageState.h"

#include "core/AppEvents.h"
#include "core/PrefManager.h"
#include "core/Sounds.h"
#include "data/Params.h"
#include "models/Barcodes.h"
#include "models/DocT.h"
#include "screens/articoli/ArticoliCardItem.h"
#include "screens/articoli/ArticoliFilterDrawerHandler.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliSingleItem.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "shell/AppBarMenu.h"
#include "shell/DetailPage.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/BackGuard.h"

#include <QAbstractButton>

#include <QMenu>

namespace {
// With no current Params the user doesn't count as a guest.
bool isGuest() {
    const auto params = Params::current();
    return params && params->isGuest;
}
} // namespace

// The fragment isn't moved into the base, because the members initialised after it still read from
// it.
ArticoliPageState::ArticoliPageState(ArticoliInnerFragment fragment, QWidget* parent)
    : BaseFragmentStateList<Articoli>(fragment, parent), m_page(fragment.page), m_docT(fragment.docT),
      m_onArticoloSelected(fragment.onArticoloSelected) {
    setObjectName(QStringLiteral("ArticoliPage%1").arg(m_page));
    // The layout is a shared preference, so a page follows a change made elsewhere too.
    connect(&PrefManager::instance(), &PrefManager::articoliLayoutTypeChanged, this, [this] { relayout(); });
}

QVariantMap ArticoliPageState::commonAdditiveFilters() {
    QVariantMap filters{
        {QStringLiteral("inventario_M"), PrefManager::articoliFilterInventarioMerci()},
        {QStringLiteral("inventario_C"), PrefManager::articoliFilterInventarioCosti()},
        {QStringLiteral("inventario_S"), PrefManager::articoliFilterInventarioServizi()},
        {QStringLiteral("prezziLordi"), PrefManager::prezziLordi(isGuest())},
        {QStringLiteral("emptyList"), PrefManager::articoliFilterEmptyList()},
    };
    // These two keys are present only when switched on, unlike the ones above, which carry a value
    // either way.
    if (PrefManager::articoliFilterSoloEsistenti())
        filters.insert(QStringLiteral("esistenti"), true);
    if (PrefManager::articoliFilterSoloDisponibili())
        filters.insert(QStringLiteral("disponibili"), true);
    return filters;
}

QString ArticoliPageState::titleText() const {
    return m_docT ? m_docT->descrizione() : QStringLiteral("Articoli");
}

QString ArticoliPageState::subtitleText() const {
    return m_docT && !isSearchOpen() ? m_docT->pageSubtitle() : QString();
}

bool ArticoliPageState::backIcon() const {
    return m_docT || isForSelect();
}

QWidget* ArticoliPageState::buildLeftIcon() {
    QWidget* back = BaseFragmentStateList<Articoli>::buildLeftIcon();
    if (!m_docT || !back)
        return back;
    // Leaving a document goes through its detail's back guard, which stores the document.
    auto* button = qobject_cast<QAbstractButton*>(back);
    if (!button)
        return back;
    // Removes every connection to clicked, including the base's own, which would otherwise run
    // beside the handler below. Anything else to be connected to this signal must come after this
    // line.
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    QPointer<ArticoliPageState> self(this);
    connect(button, &QAbstractButton::clicked, button, [self] {
        // Climbs from the page to its nearest BackGuard ancestor and leaves the decision to it;
        // the page is popped directly only if there is none. If the page is already destroyed,
        // self is null and nothing happens.
        for (QWidget* w = self; w; w = w->parentWidget())
            if (auto* guard = qobject_cast<BackGuard*>(w)) {
                guard->requestLeave();
                return;
            }
        if (self)
            OverlayRoute::pop(self);
    });
    return back;
}

void ArticoliPageState::refreshAppBar() {
    if (m_docT && !isVisible())
        return;
    BaseFragmentStateList<Articoli>::refreshAppBar();
}

bool ArticoliPageState::lordo() {
    return m_docT ? m_docT->flagLordo : prezziLordiFilter();
}

// A filter that is present wins even when false: a guest with a stored false gets false, and only
// a missing key falls back to isGuest().
bool ArticoliPageState::prezziLordiFilter() {
    const QVariant value = additiveFilters().value(QStringLiteral("prezziLordi"));
    return value.isValid() ? value.toBool() : isGuest();
}

bool ArticoliPageState::addIcon() const {
    return !m_docT && Params::canArticoliEdit();
}

void ArticoliPageState::onAddIconPressed() {
    addArticolo();
}

bool ArticoliPageState::useCardLayout() const {
    return PrefManager::articoliLayoutType() == LayoutType::card;
}

bool ArticoliPageState::useSingleLayout() const {
    return PrefManager::articoliLayoutType() == LayoutType::single;
}

QList<QWidget*> ArticoliPageState::buildActions() {
    QList<QWidget*> actions = BaseFragmentStateList<Articoli>::buildActions();
    // Printing is the only entry of the menu, so without a printer the button is left out too.
    if (!PrefManager::usePrinter(false))
        return actions;
    actions << AppBarMenu::button(this, [this](QWidget* anchor) { openMenu(anchor); });
    return actions;
}

void ArticoliPageState::openMenu(QWidget* anchor) {
    QMenu* menu = AppBarMenu::create(this, m_menu, QStringLiteral("articoliMenu"));
    QAction* action =
        menu->addAction(AppIcons::icon(AppIcons::Icon::Print, 16, Qt::black), printInventarioText);
    connect(action, &QAction::triggered, this, [this] { printInventario(); });
    AppBarMenu::popup(menu, anchor);
}

QCoro::Task<> ArticoliPageState::printInventario() {
    // The printer may have been switched off while the menu was open.
    if (!PrefManager::usePrinter(false))
        co_return;
    QPointer<ArticoliPageState> self(this);
    WidgetViewContext context(this);
    // The caller in openMenu() drops the task, so a failure has to be dealt with here. It is noted
    // in the catch and shown after the wait, if the page still exists.
    bool failed = false;
    try {
        // Passes on the filters the page has now, which may differ from the preferences it started
        // with.
        auto printing = Articoli::printInventario(context, additiveFilters());
        co_await std::move(printing);
    } catch (...) {
        failed = true;
    }
    if (self && failed)
        WidgetViewContext(this).toastError(printErrorText);
}

QCoro::Task<> ArticoliPageState::addArticolo() {
    QPointer<ArticoliPageState> self(this);
    auto making = madeOrToast(this, Articoli::createNew());
    std::optional<Articoli> created = co_await std::move(making);
    // Nothing is opened when the page has gone or no article was made.
    if (!self || !created)
        co_return;
    auto pushing = DetailPage::push(this, 1, std::move(*created), false);
    co_await std::move(pushing);
}

BaseFragmentStateListBase::FilterItems ArticoliPageState::buildFilterDrawerItems() {
    return ArticoliFilterDrawerHandler::buildFilterDrawerItems(m_docT != nullptr);
}

bool ArticoliPageState::readsBarcodes() const {
    return RawBarcodeScan::isOn();
}

void ArticoliPageState::onBarcodeScanned(const QString& barcode) {
    if (m_docT) {
        scanInDocumento(barcode);
        return;
    }
    // The field opens without the keyboard focus, so that the next scan reaches the screen too.
    if (!isSearchOpen())
        openSearch(false);
    changeSearchText(barcode, false);
}

QCoro::Task<> ArticoliPageState::scanInDocumento(QString barcode) {
    QPointer<ArticoliPageState> self(this);
    // This copy of the pointer keeps the document alive through the waits, even if the page and
    // its m_docT go meanwhile.
    const std::shared_ptr<DocT> doc = m_docT;
    std::optional<Articoli> articolo;
    // The lookups build on each other: the barcode gives the article's code, the document gives
    // the party, and both, with the document's date and price list, give the article. An unknown
    // barcode skips the last two steps and leaves articolo empty. An exception ends the same way,
    // so both cases reach the warning below.
    try {
        auto finding = Barcodes::findByBarcode(barcode);
        const std::optional<Barcodes> found = co_await std::move(finding);
        if (found) {
            auto readingParty = doc->clienteFornitoreModel();
            std::optional<ClientiFornitori> party = co_await std::move(readingParty);
            auto reading = Articoli::findByCodiceEx(found->codiceArticolo, doc->dataDoc, doc->listino,
                                                    std::move(party), static_cast<const DocRif&>(*doc));
            articolo = co_await std::move(reading);
        }
    } catch (const std::exception&) {
        articolo.reset();
    }
    // Must come before the first use of a member, since the page may have been destroyed during
    // the waits above.
    if (!self)
        co_return;
    if (!articolo) {
        WidgetViewContext(this).toastWarn(QStringLiteral("Codice a barre non trovato\n") + barcode);
        Sounds::playNotFound();
        co_return;
    }
    // Calling an empty std::function would throw.
    if (m_onArticoloSelected)
        m_onArticoloSelected(*articolo);
}

std::unique_ptr<ListModelBloc<Articoli>> ArticoliPageState::createModelsBloc() {
    QVariantMap filters = commonAdditiveFilters();
    // Stores a copy of only the DocRif part, so later changes to the document don't show in the
    // filters by themselves; initEventBus() renews the copy.
    if (m_docT)
        filters.insert(QStringLiteral("docT"), QVariant::fromValue(static_cast<const DocRif&>(*m_docT)));
    // Comes last, so that a page can override both the common keys and the document's.
    addPageFilters(filters);
    auto bloc = Articoli::createProvider(filters);
    // A catalogue scrolled through holds in full only the articles near those shown.
    if (showsRowsInOrder())
        bloc->setPagesKept(pagesKept, &Articoli::catalogueKey);
    return bloc;
}

std::function<void(const Articoli&)> ArticoliPageState::onTap() {
    if (m_docT)
        return m_onArticoloSelected;
    if (!isForSelect())
        return {};
    QPointer<ArticoliPageState> self(this);
    // The article is copied for the result, because the reference may belong to an item that goes
    // away with the page being popped.
    return [self](const Articoli& articolo) {
        if (self)
            OverlayRoute::pop(self, Articoli(articolo));
    };
}

QWidget* ArticoliPageState::buildItem(const Articoli& item) {
    return keptCurrent(new ArticoliListItem(item, lordo(), m_docT, onTap()));
}

QWidget* ArticoliPageState::buildList(const Items& items, bool hasReachedMax) {
    QWidget* list = BaseFragmentStateList<Articoli>::buildList(items, hasReachedMax);
    layoutView()->setCellBinder([this](QWidget* cell, int index) { return bindRow(cell, index); });
    return list;
}

// Tells the list whether the old cell could be reused. Both sides must be article rows: a cell of
// another class is refused, and so is an ArticoliListItem when the row coming into view is a
// category or header, or isn't there.
bool ArticoliPageState::bindRow(QWidget* cell, int index) {
    auto* row = qobject_cast<ArticoliListItem*>(cell);
    // Browsing rows (categories, headers) and the bottom loader are built as they are.
    if (!row)
        return false;
    const std::shared_ptr<Articoli> articolo = rowAt(index);
    if (!articolo || articolo->elementTypeForList() != QLatin1String("A"))
        return false;
    // lordo() is asked again, so a reused row takes the price kind that holds now and not the one
    // it was built with.
    row->rebind(*articolo, lordo());
    return true;
}

QWidget* ArticoliPageState::buildCardItem(const Articoli& item) {
    return keptCurrent(new ArticoliCardItem(item, lordo(), m_docT, onTap()));
}

QWidget* ArticoliPageState::buildSingleItem(const Articoli& item) {
    return keptCurrent(new ArticoliSingleItem(item, lordo(), m_docT, onTap()));
}

// The row is looked up by the article's code when the signal arrives, since its position may have
// changed after the item was built. If the article is no longer among the loaded rows, there is
// nothing to update. Capturing the bare item pointer works because the item is also the sender, so
// the lambda can't run after its end.
QWidget* ArticoliPageState::keptCurrent(ArticoliBaseItemState* item) {
    connect(item, &ArticoliBaseItemState::refreshed, this, [this, item] {
        const QString codice = item->articolo().codice;
        const int index =
            modelsBloc().indexWhere([&codice](const Articoli& a) { return a.codice == codice; });
        if (index >= 0)
            modelsBloc().replace(index, item->articolo());
    });
    return item;
}

void ArticoliPageState::initEventBus() {
    BaseFragmentStateList<Articoli>::initEventBus();
    m_changedArticolo = reloadOnNew<ChangedArticoloEvent>();
    // Outside a document m_changedInDoc stays without a subscription.
    if (!m_docT)
        return;
    // A new document gets its id with its first row: later pages mark the articles against it.
    m_changedInDoc = eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
        // Events without a document id, or for another document, leave the filter alone. On a
        // match the insert replaces the copy made in createModelsBloc(), which may date from
        // before the document had its id.
        if (event.docId && *event.docId == m_docT->id)
            additiveFilters().insert(QStringLiteral("docT"),
                                     QVariant::fromValue(static_cast<const DocRif&>(*m_docT)));
    });
}

// Undoes initEventBus() in reverse, with the base last. The second cancel runs outside a document
// too, where nothing was subscribed.
void ArticoliPageState::doneEventBus() {
    m_changedArticolo.cancel();
    m_changedInDoc.cancel();
    BaseFragmentStateList<Articoli>::doneEventBus();
}
