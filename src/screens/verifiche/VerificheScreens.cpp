/*
 * Gives ScreenRegistry three factories, for a home page, a selection type and a detail kind, so
 * that the shell can build the goods-verification widgets without naming their classes. Each
 * factory makes a new widget around a BaseListFragment that carries the caller's ScaffoldBloc.
 */
#include "screens/verifiche/VerificheScreens.h"

#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocFragment.h"
#include "screens/verifiche/VerificheDocTakeFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

namespace {
BaseListFragment verificheViewOn(ScaffoldBloc& scaffoldBloc) {
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc;
    return view;
}
} // namespace

void VerificheScreens::registerAll() {
    ScreenRegistry::setPage(NavigationHomePage::PAGE_VERIFICHE_DOC,
                            [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                return new VerificheDocFragment(verificheViewOn(scaffoldBloc));
                            });
    ScreenRegistry::setSelect(
        SelectionType::SELECT_TYPE_VERIFICHE_DOC_TAKE,
        [](const BaseListFragment& view) -> QWidget* { return new VerificheDocTakeFragment(view); });
    ScreenRegistry::setDetail(VerificheDocDetails::detailKind,
                              [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                  // The pointer form of any_cast gives null instead of throwing
                                  // when the model holds another type. The second test catches a
                                  // shared_ptr that is there but empty, so the detail widget is
                                  // built only around a real document.
                                  const auto* verifica = std::any_cast<std::shared_ptr<VerificheDoc>>(&model);
                                  if (!verifica || !*verifica)
                                      return nullptr;
                                  return new VerificheDocDetails(verificheViewOn(scaffoldBloc), *verifica);
                              });
}
