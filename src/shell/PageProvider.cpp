/*
 * Swaps the home page's screens, building each with the given builder on the same ScaffoldBloc.
 */
#include "shell/PageProvider.h"

#include "shell/ScaffoldBloc.h"

PageProvider::PageProvider(ScaffoldBloc& scaffoldBloc, ScreenBuilder builder)
    : m_scaffoldBloc(scaffoldBloc), m_builder(std::move(builder)),
      m_currentFragment(m_builder(m_currentPage, m_scaffoldBloc).release()) {}

PageProvider::~PageProvider() {
    delete m_currentFragment.data();
}

void PageProvider::goToPage(NavigationHomePage page) {
    m_scaffoldBloc.appBarBottom(nullptr);
    m_currentPage = page;
    // Deletion is delayed so that a handler of the old screen still running can finish.
    if (m_currentFragment)
        m_currentFragment->deleteLater();
    m_currentFragment = m_builder(page, m_scaffoldBloc).release();
}
