#pragma once

#include "core/EventBus.h"
#include "models/ClientiFornitori.h"
#include "shell/BaseFragmentStateList.h"

#include <QPointer>
#include <memory>

class FabTickerProviderStateMixin;

// The customers (kind "C") or the suppliers ("F") of the open company, from the local parties: the
// drawer pages "Clienti" and "Fornitori" and the party pickers of the selection page. A row opens the
// party's detail, or in the selection page closes it with the party; the customer list also starts
// new customers from its add button.
class ClientiFornitoriFragment : public BaseFragmentStateList<ClientiFornitori> {
    Q_OBJECT
public:
    ClientiFornitoriFragment(BaseListFragment view, QString flagCF, QWidget* parent = nullptr);
    ~ClientiFornitoriFragment() override;

    const QString& flagCF() const { return m_flagCF; }
    bool isClienti() const { return m_flagCF == QLatin1String("C"); }

    QString titleText() const override;
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;
    bool onListScroll(const ScrollNotification& notification) override;

    // Opens the party, as stored now, in the detail host and takes back what it stored.
    QCoro::Task<> _goToDetail(std::shared_ptr<ClientiFornitori> party);
    // The add button: a new customer, opened in the detail host.
    QCoro::Task<> newCliente();

protected:
    std::unique_ptr<ListModelBloc<ClientiFornitori>> createModelsBloc() override;
    QWidget* buildItem(const ClientiFornitori& item) override;
    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

private:
    void onTap(std::shared_ptr<ClientiFornitori> party);

    QString m_flagCF;
    std::unique_ptr<FabTickerProviderStateMixin> m_fab;
    QPointer<QWidget> m_page;
    EventSubscription m_changed;
};
