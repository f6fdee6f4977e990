#include "shell/DrawerPageState.h"

#include "core/AppEvents.h"
#include "shell/AppBarScreen.h"
#include "shell/HomeFragment.h"
#include "shell/MenuItemsManager.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawer.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"

#include <QVBoxLayout>

DrawerPageState::DrawerPageState(QWidget* parent)
    : BaseState(parent), m_scaffoldKey(new Scaffold(this)),
      m_scaffoldBloc(std::make_unique<ScaffoldBloc>(m_scaffoldKey)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffoldKey);
    connect(m_scaffoldBloc.get(), &ScaffoldBloc::appBarPublished, m_scaffoldKey,
            [this](const AppBarProvider* provider) { m_scaffoldKey->redraw(*provider); });

    m_navigation = std::make_unique<NavigationDrawerBloc>(*m_scaffoldBloc, &DrawerPageState::_buildFragment);
    connect(m_navigation.get(), &NavigationDrawerBloc::pageChanged, m_scaffoldKey,
            [this] { m_scaffoldKey->setBody(m_navigation->pageProvider().currentFragment()); });
    m_scaffoldKey->setBody(m_navigation->pageProvider().currentFragment());
    m_scaffoldKey->setDrawerBuilder([this]() -> QWidget* { return new OVMDrawer(*m_navigation); });
    m_scaffoldKey->redraw(m_scaffoldBloc->provider());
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
    m_scaffoldBloc->dispose();
}

void DrawerPageState::toggleDrawer() {
    if (m_scaffoldKey->isDrawerOpen())
        m_scaffoldKey->closeDrawer();
    else
        m_scaffoldKey->openDrawer();
}

std::unique_ptr<QWidget> DrawerPageState::_buildFragment(NavigationHomePage page, ScaffoldBloc& scaffoldBloc,
                                                         NavigationDrawerBloc& navigation) {
    if (page == NavigationHomePage::PAGE_HOME)
        return std::make_unique<HomeFragment>(scaffoldBloc, navigation);
    // The list screens of the other pages: titled, with an empty body for now.
    const QString title = MenuItemsManager::itemOf(NavigationDrawerBloc::commandOf(page)).title;
    return std::make_unique<AppBarScreen>(&scaffoldBloc, title);
}
