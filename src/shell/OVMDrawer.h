#pragma once

#include "core/EventBus.h"
#include "shell/BaseState.h"

#include <QList>
#include <QPointer>

class BrandMarkSwitch;
class DrawerMenuRow;
class MagazzinoPicker;
class NavigationDrawerBloc;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The main drawer of the home page. Its header shows the brand mark (a tap toggles show-extra), the
// address in use (a tap pings the server, which may switch it), the company and either the warehouse
// choice or the "powered by" caption; under it the drawer's menu items. It exists only while open and
// reads everything afresh at each redraw. The keyboard enters it at the row of the page in front, else
// at its first row (its focus proxy).
class OVMDrawer : public BaseState {
    Q_OBJECT
public:
    static constexpr int headerPadding = 16;
    static constexpr int aboutHeight = 12;
    static constexpr int bottomSpace = 40;

    explicit OVMDrawer(NavigationDrawerBloc& navigation, QWidget* parent = nullptr);

    void redraw();

    BrandMarkSwitch* brandMark() const { return m_brandMark; }
    QToolButton* networkButton() const { return m_network; }
    // Whether the address indicator shows the local address.
    bool showsLocal() const { return m_showsLocal; }
    QLabel* companyName() const { return m_companyName; }
    // Null while the "powered by" caption shows instead.
    MagazzinoPicker* magazzinoPicker() const { return m_picker; }
    QLabel* aboutUs() const { return m_aboutUs; }
    QList<DrawerMenuRow*> rows() const;

protected:
    void initEventBus() override;
    void doneEventBus() override;

private:
    QWidget* buildHeader();
    void redrawHeader();
    void redrawSecondLine();
    void redrawMenu();
    void choose(DrawerMenuRow* row);
    DrawerMenuRow* entryRow() const;

    QPointer<NavigationDrawerBloc> m_navigation;
    BrandMarkSwitch* m_brandMark = nullptr;
    QToolButton* m_network = nullptr;
    bool m_showsLocal = false;
    QLabel* m_companyName = nullptr;
    QVBoxLayout* m_secondLine = nullptr;
    MagazzinoPicker* m_picker = nullptr;
    QLabel* m_aboutUs = nullptr;
    QVBoxLayout* m_menu = nullptr;
    QList<QPointer<QWidget>> m_menuWidgets;
    std::vector<EventSubscription> m_subscriptions;
};
