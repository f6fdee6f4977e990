#pragma once

#include "core/EventBus.h"
#include "shell/BaseState.h"
#include "shell/NavigationHomePage.h"

#include <memory>

class NavigationDrawerBloc;
class Scaffold;
class ScaffoldBloc;

// The base of the pages that carry the main drawer: the frame, its app-bar channel, the navigation
// with the screen of each page, and the drawer, which MainDrawerShowHideEvent opens or closes.
class DrawerPageState : public BaseState {
    Q_OBJECT
public:
    explicit DrawerPageState(QWidget* parent = nullptr);
    ~DrawerPageState() override;

    Scaffold* scaffold() const { return m_scaffoldKey; }
    ScaffoldBloc& scaffoldBloc() const { return *m_scaffoldBloc; }
    NavigationDrawerBloc& navigation() const { return *m_navigation; }

protected:
    void initEventBus() override;
    void doneEventBus() override;

private:
    static std::unique_ptr<QWidget> _buildFragment(NavigationHomePage page, ScaffoldBloc& scaffoldBloc,
                                                   NavigationDrawerBloc& navigation);
    void toggleDrawer();

    Scaffold* m_scaffoldKey;
    std::unique_ptr<ScaffoldBloc> m_scaffoldBloc;
    std::unique_ptr<NavigationDrawerBloc> m_navigation;
    EventSubscription m_drawerToggle;
};
