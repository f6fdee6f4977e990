/*
 * Tells the shell's registry how to build the detail page of a cash-in or payment from a
 * type-erased model.
 */
#include "screens/incassi/IncassiScreens.h"

#include "screens/incassi/SommarioDetails.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

void IncassiScreens::registerAll() {
    ScreenRegistry::setDetail(SommarioDetails::detailKind,
                              [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
                                  // The pointer form of any_cast gives null for a model of another
                                  // type instead of throwing, and the builder then returns no
                                  // widget.
                                  const auto* record = std::any_cast<IncassiPagamenti>(&model);
                                  if (!record)
                                      return nullptr;
                                  BaseListFragment view;
                                  view.scaffoldBloc = &scaffoldBloc;
                                  return new SommarioDetails(view, *record);
                              });
}
