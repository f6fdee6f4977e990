/*
 * Keeps the pages of one customer or supplier in a stack under a bottom bar. m_pages, the stack
 * and the bar share one order, so an index means the same page in all three, with the card at
 * index 0. Editing an existing party goes through m_editCopy: beginEditing() clones the party,
 * endEditing() copies the clone back or drops it, and showEditing() refreshes the view after
 * either. A change event for the party's key makes reloadSaldi() update the balances alone.
 */
#include "screens/clienti/ClientiFornitoriDetails.h"

#include "core/AppEvents.h"
#include "data/Params.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "screens/clienti/ClientiFornitoriSchedaFragment.h"
#include "screens/clienti/DestinazioniPage.h"
#include "screens/documenti/DocumentiFragment.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "screens/incassi/SchedaContabileFragment.h"
#include "shell/MenuIcons.h"
#include "shell/ScaffoldBloc.h"
#include "widgets/BottomNavigationBar.h"

#include <QPointer>
#include <QStackedWidget>

namespace {
// The icon is a function of the colour, so the bar can draw the same entry in different colours.
struct PageEntry {
    ClientiFornitoriDetails::PagesType type;
    QString label;
    std::function<QPixmap(const QColor&)> icon;
};

std::function<QPixmap(const QColor&)> iconOf(ClientiFornitoriIcons::Icon icon) {
    return [icon](const QColor& color) {
        return ClientiFornitoriIcons::pixmap(icon, BottomNavigationBar::iconSize, color);
    };
}

PageEntry entryOf(ClientiFornitoriDetails::PagesType type) {
    using T = ClientiFornitoriDetails::PagesType;
    using I = ClientiFornitoriIcons::Icon;
    switch (type) {
    case T::scheda:
        return {type, QStringLiteral("Scheda"), iconOf(I::AccountBoxOutline)};
    case T::destDiverse:
        return {type, QStringLiteral("Destinazioni"), iconOf(I::CallSplit)};
    case T::estrattoConto:
        return {type, QStringLiteral("Estratto conto"), iconOf(I::Euro)};
    case T::schedaContabile:
        return {type, QStringLiteral("Scheda Contabile"), iconOf(I::CashMultiple)};
    // Documents leave the switch for the return below it, so the function returns an entry for
    // whatever value it is given.
    case T::documenti:
        break;
    }
    return {type, QStringLiteral("Documenti"), [](const QColor& color) {
                return MenuIcons::pixmap(MenuIcons::Icon::Document, BottomNavigationBar::iconSize, color);
            }};
}
} // namespace

// By the time m_editing is set the parameter has been moved from, so it reads m_party, which must
// stay declared before it.
ClientiFornitoriDetails::ClientiFornitoriDetails(std::shared_ptr<ClientiFornitori> party,
                                                 ScaffoldBloc* scaffoldBloc, QWidget* parent)
    : EditableDetailState(BaseFragment{scaffoldBloc, false, std::nullopt}, parent), m_party(std::move(party)),
      m_editing(m_party->flagNew) {
    setObjectName(QStringLiteral("ClientiFornitoriDetails"));
    // A new party is edited in place: copy and party are the same object, and endEditing() then
    // has nothing to copy back.
    if (m_editing)
        m_editCopy = m_party;
    m_stack = new QStackedWidget;

    m_pageView = BaseFragment{scaffoldBloc, false, std::nullopt};
    addPage(PagesType::scheda, new ClientiFornitoriSchedaFragment(m_pageView, *this));
    // A party not yet stored has no pages but its card: they all show what the server keeps under its code.
    if (!m_party->flagNew)
        addPartyPages();
    // The pages come first because barItems() builds the bar from m_pages.
    buildFrame(m_stack, barItems());
    connect(navigationBar(), &BottomNavigationBar::tapped, this, &ClientiFornitoriDetails::setCurrentIndex);
    m_changed =
        eventbus().listen<ChangedClienteFornitore>(this, [this](const ChangedClienteFornitore& event) {
            if (event.fullKey == m_party->fullKey)
                reloadSaldi();
        });
}

QCoro::Task<> ClientiFornitoriDetails::reloadSaldi() {
    QPointer<ClientiFornitoriDetails> self(this);
    std::optional<ClientiFornitori> stored;
    try {
        auto reading = ClientiFornitori::findByFullKey(m_party->fullKey);
        stored = co_await std::move(reading);
    } catch (...) {
        stored.reset();
    }
    // A party no longer found keeps the figures shown.
    if (!self || !stored)
        co_return;
    // Both objects get the figures, so the balances are current whether the editing under way is
    // confirmed or cancelled. For a new party the two pointers are equal and the second pass
    // repeats the first. Only the balances are written, so what the user has typed stays.
    for (ClientiFornitori* party : {m_party.get(), m_editCopy.get()}) {
        if (!party)
            continue;
        party->saldo = stored->saldo;
        party->saldoExtra = stored->saldoExtra;
        party->saldoPrev = stored->saldoPrev;
        party->saldoPrevExtra = stored->saldoPrevExtra;
    }
    if (auto* scheda = qobject_cast<ClientiFornitoriSchedaFragment*>(m_pages.value(0).view))
        scheda->redraw();
}

void ClientiFornitoriDetails::addPartyPages() {
    // The pages are made once, from the party as it is now.
    const ClientiFornitori& shown = *m_party;
    const QString subtitle = shown.ragSociale;
    addPage(PagesType::destDiverse, new DestinazioniPage(m_pageView, *this));
    if (showEstrattoConto(shown)) {
        BaseListFragment listView;
        listView.scaffoldBloc = m_pageView.scaffoldBloc;
        addPage(PagesType::estrattoConto,
                new EstrattoContoFragment(listView, shown.flagCF(), shown.codice(), subtitle));
        addPage(PagesType::schedaContabile,
                new SchedaContabileFragment(listView, shown.flagCF(), shown.codice(), subtitle));
    }
    if (showDocumenti()) {
        BaseListFragment listView;
        listView.scaffoldBloc = m_pageView.scaffoldBloc;
        // Limits the documents to this party; kind and code are both needed, since a code is
        // passed along with its kind everywhere here.
        listView.additiveFilters = QVariantMap{{QStringLiteral("flagCF"), shown.flagCF()},
                                               {QStringLiteral("cliFor"), shown.codice()}};
        addPage(PagesType::documenti, new DocumentiFragment(listView, {subtitle, true, !shown.locked}));
    }
}

QList<BottomNavigationBar::Item> ClientiFornitoriDetails::barItems() const {
    QList<BottomNavigationBar::Item> items;
    for (const Page& page : m_pages) {
        const PageEntry entry = entryOf(page.type);
        items << BottomNavigationBar::Item{entry.label, entry.icon};
    }
    return items;
}

// Adds to the list and the stack together, which keeps their indices equal. Each type is held
// once.
void ClientiFornitoriDetails::addPage(PagesType type, QWidget* view) {
    for (const Page& page : std::as_const(m_pages))
        if (page.type == type)
            return;
    m_pages << Page{view, type};
    m_stack->addWidget(view);
}

QList<ClientiFornitoriDetails::PagesType> ClientiFornitoriDetails::pageTypes() const {
    QList<PagesType> types;
    for (const Page& page : m_pages)
        types << page.type;
    return types;
}

// The object returned changes when editing begins or ends, so a page should ask again rather than
// keep the pointer.
std::shared_ptr<ClientiFornitori> ClientiFornitoriDetails::clienteFornitore() const {
    return m_editing && m_editCopy ? m_editCopy : m_party;
}

bool ClientiFornitoriDetails::showSaldoContabile(const ClientiFornitori& party) {
    return ClientiFornitoriListItem::showSaldoContabile(party.flagCF());
}

bool ClientiFornitoriDetails::showEstrattoConto(const ClientiFornitori& party) {
    const auto params = Params::current();
    if (!params || !showSaldoContabile(party))
        return false;
    // The right must be above 1 for a role the party has: a customer with rights.clienti at 1 gets
    // no statement, at 2 it does. Missing parameters or hidden balances have already ruled the
    // pages out.
    return (party.isCliente() && params->rights.clienti > 1) ||
           (party.isFornitore() && params->rights.fornitori > 1);
}

bool ClientiFornitoriDetails::showDocumenti() {
    const auto params = Params::current();
    return params && params->rights.documenti;
}

QWidget* ClientiFornitoriDetails::currentPage() const {
    // An index outside the list gives an empty Page, hence a null view, which the casts in the
    // callers turn into doing nothing.
    return m_pages.value(m_currentIndex).view;
}

void ClientiFornitoriDetails::setCurrentIndex(int index) {
    // While editing the card is the only page: nothing typed is left behind on another.
    if (index < 0 || index >= m_pages.size() || (m_editing && index != 0))
        return;
    // The index is set before refreshAppBar(), which finds the page to ask through it.
    m_currentIndex = index;
    m_stack->setCurrentIndex(index);
    navigationBar()->setCurrentIndex(index);
    refreshAppBar();
}

void ClientiFornitoriDetails::refreshAppBar() {
    if (auto* page = qobject_cast<BaseFragmentState*>(currentPage()))
        page->refreshAppBar();
}

QCoro::Task<> ClientiFornitoriDetails::beginEditing() {
    QPointer<ClientiFornitoriDetails> self(this);
    // This reference keeps the party alive for clone() even if the screen closes while it runs.
    const std::shared_ptr<ClientiFornitori> party = m_party;
    auto cloning = party->clone();
    ClientiFornitori copy = co_await std::move(cloning);
    if (!self)
        co_return;
    // From here the pages work on the copy, and m_party keeps its values until the editing is
    // confirmed.
    m_editCopy = std::make_shared<ClientiFornitori>(std::move(copy));
    m_editing = true;
    showEditing();
}

QCoro::Task<> ClientiFornitoriDetails::endEditing(bool cancel) {
    QPointer<ClientiFornitoriDetails> self(this);
    const std::shared_ptr<ClientiFornitori> party = m_party;
    const std::shared_ptr<ClientiFornitori> edited = m_editCopy;
    // Cancelling skips the copy, and so does a new party, where both pointers name the same
    // object.
    if (!cancel && edited && edited != party) {
        auto copying = party->copyFrom(*edited);
        co_await std::move(copying);
    }
    // The check follows the copying, so the party still takes over the edited values if the screen
    // closes meanwhile.
    if (!self)
        co_return;
    m_editCopy.reset();
    m_editing = false;
    // A party opened as stored has at least the destinations page beside its card, so a single
    // page marks one that opened as new. If flagNew is still set, as after a cancelled creation,
    // it keeps the card alone.
    if (m_pages.size() == 1 && !m_party->flagNew) {
        // Just stored with the code the server gave it.
        addPartyPages();
        navigationBar()->setItems(barItems());
    }
    showEditing();
}

// Runs after m_editing has changed: it decides here whether to return to the card, and the card is
// redrawn because clienteFornitore() may now give another object.
void ClientiFornitoriDetails::showEditing() {
    // The bar hides while editing, so the user stays on the card.
    if (m_editing)
        setCurrentIndex(0);
    showBar();
    if (auto* scheda = qobject_cast<ClientiFornitoriSchedaFragment*>(m_pages.value(0).view))
        scheda->redraw();
}

QCoro::Task<bool> ClientiFornitoriDetails::onWillPopCallback() {
    // Only the card is edited, so any other page lets the screen close at once.
    if (auto* scheda = qobject_cast<ClientiFornitoriSchedaFragment*>(currentPage())) {
        auto asking = scheda->onWillPopCallback();
        co_return co_await std::move(asking);
    }
    co_return true;
}

std::any ClientiFornitoriDetails::leaveResult() const {
    if (!qobject_cast<ClientiFornitoriSchedaFragment*>(currentPage()))
        return {};
    const ClientiFornitori& shown = *clienteFornitore();
    // The first value stays false while the party is new, so a creation given up is not reported
    // as stored. The result carries its own copy of the party.
    return DetailResult{!shown.flagNew, false, shown};
}
