/*
 * Binds the page key PAGE_RETTIFICA_RAPIDA to a factory in the screen registry, so that the shell
 * can build the screen from the scaffold bloc it hands over.
 */
#include "screens/articoli/RettificaRapidaScreens.h"

#include "screens/articoli/RettificaRapidaFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void RettificaRapidaScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_RETTIFICA_RAPIDA,
                            [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                BaseListFragment view;
                                view.scaffoldBloc = &scaffoldBloc;
                                return new RettificaRapidaFragment(view);
                            });
}
