/*
 * Gives the shell a factory for each of three drawer pages; a page is created when its factory is
 * called, not at registration.
 */
#include "screens/sommario/SommarioScreens.h"

#include "screens/sommario/AnalisiPeriodicaFragment.h"
#include "screens/sommario/MonitorPOSFragment.h"
#include "screens/sommario/SommarioFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

namespace {
// Serves both view types, as each has a scaffoldBloc pointer to set. The view holds the bloc's
// address and does not own it, so the bloc must outlive it.
template <typename View> View sommarioDrawerView(ScaffoldBloc& scaffoldBloc) {
    View view;
    view.scaffoldBloc = &scaffoldBloc;
    return view;
}
} // namespace

void SommarioScreens::registerAll() {
    using P = NavigationHomePage;
    ScreenRegistry::setPage(P::PAGE_SOMMARIO, [](ScaffoldBloc& bloc) -> QWidget* {
        return new SommarioFragment(sommarioDrawerView<BaseFragment>(bloc));
    });
    ScreenRegistry::setPage(P::PAGE_ANALISI_PERIODICA, [](ScaffoldBloc& bloc) -> QWidget* {
        return new AnalisiPeriodicaFragment(sommarioDrawerView<BaseFragment>(bloc));
    });
    ScreenRegistry::setPage(P::PAGE_MONITOR_POS, [](ScaffoldBloc& bloc) -> QWidget* {
        return new MonitorPOSFragment(sommarioDrawerView<BaseListFragment>(bloc));
    });
}
