/*
 * Connects the article dialogs' interface to real widgets. install registers one shared instance
 * with the base class; after that a request arrives with a ViewContext, which is turned into the
 * parent widget for the matching editor dialog.
 */
#include "shell/WidgetArticoloDialogs.h"

#include "shell/EtichetteEditRowDialog.h"
#include "shell/RettificaRapidaEditRowDialog.h"
#include "shell/WidgetViewContext.h"

void WidgetArticoloDialogs::install() {
    ArticoloDialogs::install(std::make_shared<WidgetArticoloDialogs>());
}

QCoro::Task<std::optional<ArticoloDialogs::PreOrdine>> WidgetArticoloDialogs::showPreOrdine(ViewContext&,
                                                                                            Articoli) {
    co_return std::nullopt;
}

QCoro::Task<std::optional<double>> WidgetArticoloDialogs::showRettificaRapida(ViewContext& context,
                                                                              Articoli articolo) {
    // The dialog's own task is handed back, so this is a plain function and not a coroutine; the
    // article is a by-value parameter and can be moved on.
    return RettificaRapidaEditRowDialog::show(WidgetViewContext::widgetOf(context), std::move(articolo));
}

QCoro::Task<std::optional<Etichette>> WidgetArticoloDialogs::showEtichetta(ViewContext& context,
                                                                           Etichette row) {
    return EtichetteEditRowDialog::show(WidgetViewContext::widgetOf(context), std::move(row));
}
