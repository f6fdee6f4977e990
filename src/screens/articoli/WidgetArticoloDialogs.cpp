/*
 * Answers the model layer's article dialogs with widgets. install() hands one instance to the
 * ArticoloDialogs base; the stock and label editors then open on the widget behind the view
 * context, while the pre-order dialog is a function registered at run time.
 */
#include "screens/articoli/WidgetArticoloDialogs.h"

#include "screens/articoli/RettificaRapidaEditRowDialog.h"
#include "screens/etichette/EtichetteEditRowDialog.h"
#include "shell/WidgetViewContext.h"

namespace {
// A function-local static is built on first use, so a registration does not depend on the order in
// which other statics are initialised.
WidgetArticoloDialogs::PreOrdineDialog& openPreOrdineDialog() {
    static WidgetArticoloDialogs::PreOrdineDialog registered;
    return registered;
}
} // namespace

void WidgetArticoloDialogs::setPreOrdineDialog(PreOrdineDialog dialog) {
    openPreOrdineDialog() = std::move(dialog);
}

void WidgetArticoloDialogs::install() {
    ArticoloDialogs::install(std::make_shared<WidgetArticoloDialogs>());
}

QCoro::Task<std::optional<ArticoloDialogs::PreOrdine>>
WidgetArticoloDialogs::showPreOrdine(ViewContext& context, Articoli articolo) {
    // The copy lives in the coroutine, so the function outlasts its open dialog even if another is
    // registered meanwhile.
    const PreOrdineDialog dialog = openPreOrdineDialog();
    if (!dialog)
        co_return std::nullopt;
    auto showing = dialog(context, std::move(articolo));
    co_return co_await std::move(showing);
}

QCoro::Task<std::optional<double>> WidgetArticoloDialogs::showRettificaRapida(ViewContext& context,
                                                                              Articoli articolo) {
    return RettificaRapidaEditRowDialog::show(WidgetViewContext::widgetOf(context), std::move(articolo));
}

QCoro::Task<std::optional<Etichette>> WidgetArticoloDialogs::showEtichetta(ViewContext& context,
                                                                           Etichette row) {
    return EtichetteEditRowDialog::show(WidgetViewContext::widgetOf(context), std::move(row));
}
