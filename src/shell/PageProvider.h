#pragma once

#include "shell/NavigationHomePage.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ScaffoldBloc;

// Which screen the home page shows. The provider owns the current screen: a switch discards the one
// shown before, with its state.
class PageProvider {
public:
    using ScreenBuilder = std::function<std::unique_ptr<QWidget>(NavigationHomePage, ScaffoldBloc&)>;

    // Starts on PAGE_HOME with its screen.
    PageProvider(ScaffoldBloc& scaffoldBloc, ScreenBuilder builder);
    ~PageProvider();
    PageProvider(const PageProvider&) = delete;
    PageProvider& operator=(const PageProvider&) = delete;

    ScaffoldBloc& scaffoldBloc() const { return m_scaffoldBloc; }
    NavigationHomePage currentPage() const { return m_currentPage; }
    QWidget* currentFragment() const { return m_currentFragment; }

    // Removes the app bar's tab bar, makes the page current and builds its screen.
    void goToPage(NavigationHomePage page);

private:
    ScaffoldBloc& m_scaffoldBloc;
    ScreenBuilder m_builder;
    NavigationHomePage m_currentPage = NavigationHomePage::PAGE_HOME;
    QPointer<QWidget> m_currentFragment;
};
