#pragma once

#include "core/EventBus.h"
#include "shell/AppBarScreen.h"

class HomeGridWidget;
class NavigationDrawerBloc;

// The screen of the home page's first page: the command grid under the default title.
class HomeFragment : public AppBarScreen {
    Q_OBJECT
public:
    HomeFragment(ScaffoldBloc& scaffoldBloc, NavigationDrawerBloc& navigation, QWidget* parent = nullptr);

    HomeGridWidget* grid() const { return m_grid; }

protected:
    void initEventBus() override;
    void doneEventBus() override;

private:
    HomeGridWidget* m_grid;
    EventSubscription m_databaseUpdated;
};
