#pragma once

#include "core/EventBus.h"
#include "models/ClientiFornitori.h"
#include "shell/DetailResult.h"
#include "shell/EditableDetailState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>

class QStackedWidget;

// The detail of one customer or supplier: its card, destinations, account statement, ledger card and
// documents, one page at a time under a bottom bar. Customers are edited on the card through a copy
// that a successful confirmation takes over; a new customer opens in editing and the bar stays hidden
// while editing. A new customer gets its other pages once it is stored. The pages publish their own
// app bar.
class ClientiFornitoriDetails : public EditableDetailState {
    Q_OBJECT
public:
    enum class PagesType { scheda, destDiverse, estrattoConto, schedaContabile, documenti };

    ClientiFornitoriDetails(std::shared_ptr<ClientiFornitori> party, ScaffoldBloc* scaffoldBloc,
                            QWidget* parent = nullptr);

    // The party that every page shows and edits: the edit copy while editing, else the screen's party.
    std::shared_ptr<ClientiFornitori> clienteFornitore() const;
    bool editing() const override { return m_editing; }
    bool editingNew() const override { return clienteFornitore()->flagNew; }
    QList<PagesType> pageTypes() const;
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    QWidget* currentPage() const;

    // Editing an existing party starts on a clone of it.
    QCoro::Task<> beginEditing() override;
    QCoro::Task<> endEditing(bool cancel) override;

    void refreshAppBar() override;
    QCoro::Task<bool> onWillPopCallback() override;

    // Balances of the party shown (the parameter `showSaldiCF`).
    static bool showSaldoContabile(const ClientiFornitori& party);
    // The account statement and ledger card pages.
    static bool showEstrattoConto(const ClientiFornitori& party);
    static bool showDocumenti();

protected:
    // What closing from the page shown gives back: the card's result, nothing from the other pages.
    std::any leaveResult() const override;

private:
    struct Page {
        QWidget* view;
        PagesType type;
    };

    // The pages beside the card, for the party as stored.
    void addPartyPages();
    QList<BottomNavigationBar::Item> barItems() const;
    void addPage(PagesType type, QWidget* view);
    void showEditing();
    // Takes the party's balances as stored now (a cash-in or payment on its statement changes them)
    // and draws the card again.
    QCoro::Task<> reloadSaldi();

    std::shared_ptr<ClientiFornitori> m_party;
    std::shared_ptr<ClientiFornitori> m_editCopy;
    bool m_editing;
    int m_currentIndex = 0;
    QList<Page> m_pages;
    QStackedWidget* m_stack = nullptr;
    BaseFragment m_pageView;
    EventSubscription m_changed;
};
