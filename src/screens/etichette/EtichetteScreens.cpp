/*
 * Ties the label page of the navigation to a factory, which builds a new EtichetteFragment on the
 * given scaffold each time it is called.
 */
#include "screens/etichette/EtichetteScreens.h"

#include "screens/etichette/EtichetteFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void EtichetteScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_ARTICOLI_LABELS_PRINT,
                            [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                BaseListFragment view;
                                view.scaffoldBloc = &scaffoldBloc;
                                return new EtichetteFragment(view);
                            });
}
