#include "screens/articoli/ArticoliScreens.h"

#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPreOrdineDialog.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/WidgetArticoloDialogs.h"

namespace {
// The pre-order as the server actions send it: the supplier's code, the note and the quantity.
QCoro::Task<std::optional<ArticoloDialogs::PreOrdine>> preOrdineDialog(ViewContext& context,
                                                                       Articoli articolo) {
    auto showing = ArticoliPreOrdineDialog::show(context, std::move(articolo));
    const std::optional<ArticoloPreOrdine> confirmed = co_await std::move(showing);
    if (!confirmed)
        co_return std::nullopt;
    co_return ArticoloDialogs::PreOrdine{confirmed->fornitore.codice(), confirmed->note, confirmed->quantita};
}
} // namespace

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
    WidgetArticoloDialogs::setPreOrdineDialog(preOrdineDialog);
}
