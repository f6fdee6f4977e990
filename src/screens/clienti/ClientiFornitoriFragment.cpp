/*
 * Lists customers or suppliers, with m_flagCF deciding the title, the provider, the filters and
 * whether there is an add button. A tap goes to onTap(): a picker closes with the party, otherwise
 * _goToDetail() reads the stored party, opens its detail and passes the key of what was saved back
 * to the list. newCliente() sends a new customer down the same path. Changes made elsewhere arrive
 * as events between initEventBus() and doneEventBus().
 */
#include "screens/clienti/ClientiFornitoriFragment.h"

#include "core/AppEvents.h"
#include "core/PrefManager.h"
#include "models/Clienti.h"
#include "models/Fornitori.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/FabTickerProviderStateMixin.h"
#include "shell/OVMDrawerFiltersSelectItem.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"

ClientiFornitoriFragment::ClientiFornitoriFragment(BaseListFragment view, QString flagCF, QWidget* parent)
    : BaseFragmentStateList<ClientiFornitori>(std::move(view), parent), m_flagCF(std::move(flagCF)) {
    setObjectName(QStringLiteral("ClientiFornitoriFragment_") + m_flagCF);
    // The full key works both ways: it is taken from a row and used to read that party again.
    followStored({[](const ClientiFornitori& party) { return QVariant(party.fullKey); },
                  [](QVariant fullKey) { return ClientiFornitori::findByFullKey(fullKey.toString()); },
                  QStringLiteral("Anagrafica non trovata")});
    if (isClienti())
        m_fab = std::make_unique<FabTickerProviderStateMixin>(this);
}

// Defined here because the header only forward-declares FabTickerProviderStateMixin, and deleting
// it through the unique_ptr needs the complete type.
ClientiFornitoriFragment::~ClientiFornitoriFragment() = default;

QString ClientiFornitoriFragment::titleText() const {
    return isClienti() ? QStringLiteral("Clienti") : QStringLiteral("Fornitori");
}

std::unique_ptr<ListModelBloc<ClientiFornitori>> ClientiFornitoriFragment::createModelsBloc() {
    // The preferences below are inserted after the filters that came with the view and replace any
    // of the same name.
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // Read once: the drawer's switches change the filters of this list only.
    filters.insert(QStringLiteral("tipoanag_N"), PrefManager::clientiFornitoriFilterTipoAnagraficaNormale());
    filters.insert(QStringLiteral("tipoanag_L"), PrefManager::clientiFornitoriFilterTipoAnagraficaLead());
    if (isClienti())
        return Clienti::createProvider(filters);
    // Only suppliers have this kind of filter; the drawer offers its switch under the same
    // condition.
    filters.insert(QStringLiteral("tipoanag_P"),
                   PrefManager::clientiFornitoriFilterTipoAnagraficaPatrimoniale());
    return Fornitori::createProvider(filters);
}

BaseFragmentStateListBase::FilterItems ClientiFornitoriFragment::buildFilterDrawerItems() {
    using S = SelectionType;
    FilterItems items{
        std::make_shared<OVMDrawerFiltersSelectItem>(QStringLiteral("Categoria"),
                                                     S::SELECT_TYPE_CATEGORIE_CF),
        std::make_shared<OVMDrawerFiltersSelectItem>(QStringLiteral("Zona"), S::SELECT_TYPE_ZONE_CF),
        std::make_shared<OVMDrawerFiltersSelectItem>(QStringLiteral("Fascia di sconto"),
                                                     S::SELECT_TYPE_FASCIASCONTO_CF),
        std::make_shared<OVMDrawerFiltersSelectItem>(QStringLiteral("Comune"), S::SELECT_TYPE_COMUNI),
    };
    // The balance filter is offered only where balances are shown for this kind of party.
    if (ClientiFornitoriListItem::showSaldoContabile(m_flagCF))
        items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Solo con saldo"),
                                                              QStringLiteral("onlyWithSaldo"));
    items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Mostra disattivati"),
                                                          QStringLiteral("showDisabled"));
    items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Mostra bloccati"),
                                                          QStringLiteral("showLocked"));
    // These names must match the ones createModelsBloc() inserts, or the switches would not act on
    // the filters the list started with.
    QList<OVMDrawerFiltersSwitchItem> tipi{{QStringLiteral("Normali"), QStringLiteral("tipoanag_N")},
                                           {QStringLiteral("Lead"), QStringLiteral("tipoanag_L")}};
    if (!isClienti())
        tipi << OVMDrawerFiltersSwitchItem(QStringLiteral("Patrimoniali"), QStringLiteral("tipoanag_P"));
    items << std::make_shared<OVMDrawerFiltersSwitchItems>(QStringLiteral("Tipo anagrafica"), tipi);
    return items;
}

QWidget* ClientiFornitoriFragment::buildItem(const ClientiFornitori& item) {
    QPointer<ClientiFornitoriFragment> self(this);
    // The row owns a copy of the party, so it does not depend on the list's item staying where it
    // is. The guarded pointer turns a tap that arrives after the fragment is gone into nothing.
    return new ClientiFornitoriListItem(std::make_shared<ClientiFornitori>(item),
                                        [self](std::shared_ptr<ClientiFornitori> tapped) {
                                            if (self)
                                                self->onTap(std::move(tapped));
                                        });
}

void ClientiFornitoriFragment::onTap(std::shared_ptr<ClientiFornitori> party) {
    if (isForSelect()) {
        // The picker's answer is the party by value, not the shared pointer, so whoever opened it
        // must look for that type.
        OverlayRoute::pop(this, ClientiFornitori(*party));
        return;
    }
    _goToDetail(std::move(party));
}

QCoro::Task<> ClientiFornitoriFragment::_goToDetail(std::shared_ptr<ClientiFornitori> party) {
    QPointer<ClientiFornitoriFragment> self(this);
    // Noted before the detail opens, because a new party loses flagNew once it is stored and could
    // no longer be told from an existing one.
    const bool wasNew = party->flagNew;
    auto reading = readStored(*party);
    std::optional<ClientiFornitori> stored = co_await std::move(reading);
    if (!self || !stored)
        co_return;
    // The detail gets the party just read, not the row's copy, which may be out of date.
    party = std::make_shared<ClientiFornitori>(std::move(*stored));
    auto pushing = DetailPage::push(this, 2, party);
    const std::any answer = co_await std::move(pushing);
    // The pointer form of any_cast gives null for an empty answer, such as closing from a page
    // other than the card, where the reference form would throw.
    const auto* result = std::any_cast<DetailResult>(&answer);
    if (!self || !result || !result->saved)
        co_return;
    // What the detail stored is read as stored now: a new party joins the list.
    const auto* model = std::any_cast<ClientiFornitori>(&result->model);
    // The saved model's key comes first, since a new customer gets its code from the server only
    // on being stored. The key of the party opened serves when the result holds no model.
    auto taking = storedChanged(model ? model->fullKey : party->fullKey, wasNew);
    co_await std::move(taking);
}

QCoro::Task<> ClientiFornitoriFragment::newCliente() {
    QPointer<ClientiFornitoriFragment> self(this);
    auto making = madeOrToast(this, ClientiFornitori::createNew(QStringLiteral("C")));
    std::optional<ClientiFornitori> created = co_await std::move(making);
    // Creation may have given nothing, and then no detail opens.
    if (!self || !created)
        co_return;
    auto opening = _goToDetail(std::make_shared<ClientiFornitori>(std::move(*created)));
    co_await std::move(opening);
}

QWidget* ClientiFornitoriFragment::buildHasData() {
    QWidget* list = BaseFragmentStateList<ClientiFornitori>::buildHasData();
    if (!m_fab)
        return list;
    // The page with the button is built once and handed out again on later calls. If it has been
    // deleted, the QPointer is null and a new one is built. Suppliers have no button and show the
    // bare list.
    if (!m_page) {
        QPointer<ClientiFornitoriFragment> self(this);
        m_page = m_fab->buildPageWithFab(
            list,
            [self] {
                if (self)
                    self->newCliente();
            },
            QStringLiteral("clientiPage"));
    }
    return m_page;
}

// The button and the base both see the scroll; the base's own answer is dropped and the result is
// false in every case.
bool ClientiFornitoriFragment::onListScroll(const ScrollNotification& notification) {
    if (m_fab)
        m_fab->onScrollFab(notification);
    BaseFragmentStateList<ClientiFornitori>::onListScroll(notification);
    return false;
}

void ClientiFornitoriFragment::initEventBus() {
    BaseFragmentStateList<ClientiFornitori>::initEventBus();
    // A party created on the detail screen: the list starts again; a party changed: its copy follows.
    m_changed =
        eventbus().listen<ChangedClienteFornitore>(this, [this](const ChangedClienteFornitore& event) {
            // An existing party is refreshed by its key alone, without the flag for a new one.
            if (!event.isNew)
                storedChanged(event.fullKey);
            else if (mounted())
                filtersChanged();
        });
}

void ClientiFornitoriFragment::doneEventBus() {
    // Undone in the reverse order of initEventBus(): this subscription ends before those of the
    // base.
    m_changed.cancel();
    BaseFragmentStateList<ClientiFornitori>::doneEventBus();
}
