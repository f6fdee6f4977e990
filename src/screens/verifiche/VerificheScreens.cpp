#include "screens/verifiche/VerificheScreens.h"

#include "screens/verifiche/VerificheDocDetails.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void VerificheScreens::registerAll() {
    ScreenRegistry::setDetail(VerificheDocDetails::detailKind,
                              [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                  const auto* verifica = std::any_cast<std::shared_ptr<VerificheDoc>>(&model);
                                  if (!verifica || !*verifica)
                                      return nullptr;
                                  BaseListFragment view;
                                  view.scaffoldBloc = &scaffoldBloc;
                                  return new VerificheDocDetails(view, *verifica);
                              });
}
