/*
 * Fills the screen with the command grid and refreshes the app bar at each DatabaseUpdated event,
 * from initEventBus() until doneEventBus() cancels the subscription. The grid listens for that
 * event on its own.
 */
#include "shell/HomeFragment.h"

#include "core/AppEvents.h"
#include "shell/HomeGridWidget.h"

#include <QVBoxLayout>

HomeFragment::HomeFragment(ScaffoldBloc& scaffoldBloc, NavigationDrawerBloc& navigation, QWidget* parent)
    : AppBarScreen(&scaffoldBloc, defaultTitle, parent), m_grid(new HomeGridWidget(navigation, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

void HomeFragment::initEventBus() {
    m_databaseUpdated =
        eventbus().listen<DatabaseUpdated>(this, [this](const DatabaseUpdated&) { refreshAppBar(); });
}

void HomeFragment::doneEventBus() {
    m_databaseUpdated.cancel();
}
