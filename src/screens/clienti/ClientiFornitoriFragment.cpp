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
    if (isClienti())
        m_fab = std::make_unique<FabTickerProviderStateMixin>(this);
}

ClientiFornitoriFragment::~ClientiFornitoriFragment() = default;

QString ClientiFornitoriFragment::titleText() const {
    return isClienti() ? QStringLiteral("Clienti") : QStringLiteral("Fornitori");
}

std::unique_ptr<ListModelBloc<ClientiFornitori>> ClientiFornitoriFragment::createModelsBloc() {
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // Read once: the drawer's switches change the filters of this list only.
    filters.insert(QStringLiteral("tipoanag_N"), PrefManager::clientiFornitoriFilterTipoAnagraficaNormale());
    filters.insert(QStringLiteral("tipoanag_L"), PrefManager::clientiFornitoriFilterTipoAnagraficaLead());
    if (isClienti())
        return Clienti::createProvider(filters);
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
    if (ClientiFornitoriListItem::showSaldoContabile(m_flagCF))
        items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Solo con saldo"),
                                                              QStringLiteral("onlyWithSaldo"));
    items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Mostra disattivati"),
                                                          QStringLiteral("showDisabled"));
    items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Mostra bloccati"),
                                                          QStringLiteral("showLocked"));
    QList<OVMDrawerFiltersSwitchItem> tipi{{QStringLiteral("Normali"), QStringLiteral("tipoanag_N")},
                                           {QStringLiteral("Lead"), QStringLiteral("tipoanag_L")}};
    if (!isClienti())
        tipi << OVMDrawerFiltersSwitchItem(QStringLiteral("Patrimoniali"), QStringLiteral("tipoanag_P"));
    items << std::make_shared<OVMDrawerFiltersSwitchItems>(QStringLiteral("Tipo anagrafica"), tipi);
    return items;
}

QWidget* ClientiFornitoriFragment::buildItem(const ClientiFornitori& item) {
    // The row shares the list's record, so that the detail's changes show in it.
    const Items loaded = shownItems();
    std::shared_ptr<ClientiFornitori> party;
    for (const auto& candidate : loaded)
        if (candidate.get() == &item)
            party = candidate;
    if (!party)
        party = std::make_shared<ClientiFornitori>(item);
    QPointer<ClientiFornitoriFragment> self(this);
    return new ClientiFornitoriListItem(party, [self](std::shared_ptr<ClientiFornitori> tapped) {
        if (self)
            self->onTap(std::move(tapped));
    });
}

void ClientiFornitoriFragment::onTap(std::shared_ptr<ClientiFornitori> party) {
    if (isForSelect()) {
        OverlayRoute::pop(this, ClientiFornitori(*party));
        return;
    }
    _goToDetail(std::move(party));
}

QCoro::Task<> ClientiFornitoriFragment::_goToDetail(std::shared_ptr<ClientiFornitori> party) {
    QPointer<ClientiFornitoriFragment> self(this);
    const bool wasNew = party->flagNew;
    const QString fullKey = party->fullKey;
    auto pushing = DetailPage::push(this, 2, party);
    const std::any answer = co_await std::move(pushing);
    const auto* result = std::any_cast<DetailResult>(&answer);
    if (!self || !result || !result->saved)
        co_return;
    const auto* model = std::any_cast<ClientiFornitori>(&result->model);
    if (!model)
        co_return;
    if (wasNew) {
        const QString storedKey = model->fullKey;
        auto inserting = modelsBloc().insertIfListed(
            *model, 0, [storedKey](const ClientiFornitori& row) { return row.fullKey == storedKey; });
        co_await std::move(inserting);
        co_return;
    }
    const int index =
        modelsBloc().indexWhere([&fullKey](const ClientiFornitori& row) { return row.fullKey == fullKey; });
    if (index >= 0)
        modelsBloc().replace(index, *model);
}

QCoro::Task<> ClientiFornitoriFragment::newCliente() {
    QPointer<ClientiFornitoriFragment> self(this);
    auto making = madeOrToast(this, ClientiFornitori::createNew(QStringLiteral("C")));
    std::optional<ClientiFornitori> created = co_await std::move(making);
    if (!self || !created)
        co_return;
    auto opening = _goToDetail(std::make_shared<ClientiFornitori>(std::move(*created)));
    co_await std::move(opening);
}

QWidget* ClientiFornitoriFragment::buildHasData() {
    QWidget* list = BaseFragmentStateList<ClientiFornitori>::buildHasData();
    if (!m_fab)
        return list;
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

bool ClientiFornitoriFragment::onListScroll(const ScrollNotification& notification) {
    if (m_fab)
        m_fab->onScrollFab(notification);
    BaseFragmentStateList<ClientiFornitori>::onListScroll(notification);
    return false;
}

void ClientiFornitoriFragment::initEventBus() {
    BaseFragmentStateList<ClientiFornitori>::initEventBus();
    // A party created on the detail screen: the list starts again.
    m_changed = reloadOnNew<ChangedClienteFornitore>();
}

void ClientiFornitoriFragment::doneEventBus() {
    m_changed.cancel();
    BaseFragmentStateList<ClientiFornitori>::doneEventBus();
}
