/*
 * Publishes what the screen's hooks return, calling them afresh each time, to the bloc of the page
 * around it.
 */
#include "shell/BaseAppBarFragment.h"

#include "shell/ScaffoldBloc.h"

void BaseAppBarFragment::refreshAppBar() {
    ScaffoldBloc* bloc = view().scaffoldBloc;
    if (!mounted() || !bloc)
        return;
    bloc->appBarTitle(titleText(), subtitleText(), titleWidget());
    bloc->appBarActions(buildActions());
    bloc->setFilterDrawer(buildRightDrawer());
    bloc->appBarLeftIcon(buildLeftIcon());
}

void BaseAppBarFragment::onFirstLayout() {
    // Runs for embedded screens too, since it fires the first-layout event.
    BaseFragmentState::onFirstLayout();
    if (!view().embedded)
        refreshAppBar();
}
