#include "screens/articoli/ArticoliScreens.h"

#include "screens/articoli/ArticoliDetails.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliPreOrdineDialog.h"
#include "screens/articoli/DownloadImagesDialog.h"
#include "screens/articoli/WidgetArticoloDialogs.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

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

QCoro::Task<> downloadImages(QWidget* context) {
    auto downloading = downloadImagesDialog(context);
    co_await std::move(downloading);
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
    // The catalogue hands over its row's article, the quantity block a new one to take back.
    ScreenRegistry::setDetail(
        ArticoliDetails::detailKind,
        [](const std::any& model, bool returnModel, ScaffoldBloc& scaffoldBloc) -> QWidget* {
            const auto* articolo = std::any_cast<Articoli>(&model);
            if (!articolo)
                return nullptr;
            return new ArticoliDetails(std::make_shared<Articoli>(*articolo), returnModel, &scaffoldBloc);
        });
    WidgetArticoloDialogs::setPreOrdineDialog(preOrdineDialog);
    ScreenRegistry::setImagesDownload(downloadImages);
}
