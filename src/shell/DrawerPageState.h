#pragma once

#include "core/EventBus.h"
#include "shell/NavigationHomePage.h"
#include "shell/ScaffoldPage.h"

#include <memory>

class NavigationDrawerBloc;

// The base of the pages that carry the main drawer: the navigation with the screen of each page shown
// in the page's frame, and the drawer, which MainDrawerShowHideEvent opens or closes.
class DrawerPageState : public ScaffoldPage {
    Q_OBJECT
public:
    explicit DrawerPageState(QWidget* parent = nullptr);
    ~DrawerPageState() override;

    NavigationDrawerBloc& navigation() const { return *m_navigation; }

protected:
    void initEventBus() override;
    void doneEventBus() override;

private:
    static std::unique_ptr<QWidget> _buildFragment(NavigationHomePage page, ScaffoldBloc& scaffoldBloc,
                                                   NavigationDrawerBloc& navigation);
    void toggleDrawer();

    std::unique_ptr<NavigationDrawerBloc> m_navigation;
    EventSubscription m_drawerToggle;
};
