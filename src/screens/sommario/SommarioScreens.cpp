#include "screens/sommario/SommarioScreens.h"

#include "models/IncassiPagamenti.h"
#include "screens/sommario/AnalisiPeriodicaFragment.h"
#include "screens/sommario/IncassoPagamentoPlaceholderPage.h"
#include "screens/sommario/MonitorPOSFragment.h"
#include "screens/sommario/SommarioFragment.h"
#include "screens/sommario/SommarioPageList.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

namespace {
template <typename View> View drawerView(ScaffoldBloc& scaffoldBloc) {
    View view;
    view.scaffoldBloc = &scaffoldBloc;
    return view;
}
} // namespace

void SommarioScreens::registerAll() {
    using P = NavigationHomePage;
    ScreenRegistry::setPage(P::PAGE_SOMMARIO, [](ScaffoldBloc& bloc) -> QWidget* {
        return new SommarioFragment(drawerView<BaseFragment>(bloc));
    });
    ScreenRegistry::setPage(P::PAGE_ANALISI_PERIODICA, [](ScaffoldBloc& bloc) -> QWidget* {
        return new AnalisiPeriodicaFragment(drawerView<BaseFragment>(bloc));
    });
    ScreenRegistry::setPage(P::PAGE_MONITOR_POS, [](ScaffoldBloc& bloc) -> QWidget* {
        return new MonitorPOSFragment(drawerView<BaseListFragment>(bloc));
    });
    ScreenRegistry::setDetail(SommarioPageList::incassoPagamentoDetailKind,
                              [](const std::any& model, bool, ScaffoldBloc& bloc) -> QWidget* {
                                  const auto* registrazione = std::any_cast<IncassiPagamenti>(&model);
                                  if (!registrazione)
                                      return nullptr;
                                  BaseFragment view;
                                  view.scaffoldBloc = &bloc;
                                  return new IncassoPagamentoPlaceholderPage(view, *registrazione);
                              });
}
