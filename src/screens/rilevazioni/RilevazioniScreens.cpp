/*
 * Ties the stock count list and its detail to the shell by handing ScreenRegistry a builder for
 * each; a screen is created only when its builder runs.
 */
#include "screens/rilevazioni/RilevazioniScreens.h"

#include "screens/rilevazioni/RilevazioniDetails.h"
#include "screens/rilevazioni/RilevazioniFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

namespace {
// Only the scaffold is set; the view's other fields keep their defaults.
BaseListFragment viewOn(ScaffoldBloc& scaffoldBloc) {
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc;
    return view;
}
} // namespace

void RilevazioniScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_RILEVAZIONI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        return new RilevazioniFragment(viewOn(scaffoldBloc));
    });
    ScreenRegistry::setDetail(detailKind,
                              [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                  const auto* count = std::any_cast<InvT>(&model);
                                  // A model of another type gives a null any_cast, and so no
                                  // detail widget, rather than an exception.
                                  if (!count)
                                      return nullptr;
                                  return new RilevazioniDetails(*count, viewOn(scaffoldBloc));
                              });
}
