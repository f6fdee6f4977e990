#include "shell/DrawerPageState.h"

#include "core/AppEvents.h"
#include "shell/AppBarScreen.h"
#include "shell/HomeFragment.h"
#include "shell/MenuItemsManager.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawer.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

DrawerPageState::DrawerPageState(QWidget* parent)
    : ScaffoldPage(parent),
      m_navigation(std::make_unique<NavigationDrawerBloc>(scaffoldBloc(), &DrawerPageState::_buildFragment)) {
    connect(m_navigation.get(), &NavigationDrawerBloc::pageChanged, scaffold(),
            [this] { scaffold()->setBody(m_navigation->pageProvider().currentFragment()); });
    scaffold()->setBody(m_navigation->pageProvider().currentFragment());
    scaffold()->setDrawerBuilder([this]() -> QWidget* { return new OVMDrawer(*m_navigation); });
    // The app bar shows the drawer button only now that there is a drawer.
    scaffold()->redraw(scaffoldBloc().provider());
}

// The navigation, and with it the current screen, goes before the channel the screen publishes to.
DrawerPageState::~DrawerPageState() = default;

void DrawerPageState::initEventBus() {
    m_drawerToggle = eventbus().listen<MainDrawerShowHideEvent>(
        this, [this](const MainDrawerShowHideEvent&) { toggleDrawer(); });
}

void DrawerPageState::doneEventBus() {
    m_drawerToggle.cancel();
    m_navigation->dispose();
    ScaffoldPage::doneEventBus();
}

void DrawerPageState::toggleDrawer() {
    if (scaffold()->isDrawerOpen())
        scaffold()->closeDrawer();
    else
        scaffold()->openDrawer();
}

std::unique_ptr<QWidget> DrawerPageState::_buildFragment(NavigationHomePage page, ScaffoldBloc& scaffoldBloc,
                                                         NavigationDrawerBloc& navigation) {
    if (page == NavigationHomePage::PAGE_HOME)
        return std::make_unique<HomeFragment>(scaffoldBloc, navigation);
    if (QWidget* registered = ScreenRegistry::buildPage(page, scaffoldBloc))
        return std::unique_ptr<QWidget>(registered);
    // The pages whose list screen is not registered: titled, with an empty body.
    const QString title = MenuItemsManager::itemOf(NavigationDrawerBloc::commandOf(page)).title;
    return std::make_unique<AppBarScreen>(&scaffoldBloc, title);
}
