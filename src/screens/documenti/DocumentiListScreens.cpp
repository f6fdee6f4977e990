/*
 * Stores a factory rather than a page: each call builds a new DocumentiFragment bound to the bloc
 * it is handed.
 */
#include "screens/documenti/DocumentiListScreens.h"

#include "screens/documenti/DocumentiFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void DocumentiListScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_DOCUMENTI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        BaseListFragment view;
        view.scaffoldBloc = &scaffoldBloc;
        return new DocumentiFragment(view, {});
    });
}
