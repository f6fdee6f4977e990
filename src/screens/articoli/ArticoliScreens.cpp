#include "screens/articoli/ArticoliScreens.h"

#include "screens/articoli/ArticoliFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void ArticoliScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_ARTICOLI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        BaseListFragment view;
        view.scaffoldBloc = &scaffoldBloc;
        return new ArticoliFragment(view);
    });
    // The pages build their own filters: those of the caller are not handed on.
    ScreenRegistry::setSelect(SelectionType::SELECT_TYPE_ARTICOLO,
                              [](const BaseListFragment& view) -> QWidget* {
                                  BaseListFragment picker;
                                  picker.scaffoldBloc = view.scaffoldBloc;
                                  picker.isForSelect = view.isForSelect;
                                  return new ArticoliFragment(picker);
                              });
}
