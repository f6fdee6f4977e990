/*
 * Forwards each dialog request to an installed back end, so that callers can ask the user without
 * knowing any widget code. install sets the one shared pointer behind backEnd(), and the three
 * static dialog methods read it on each call.
 */
#include "models/ArticoloDialogs.h"

#include "models/Articoli.h"
#include "models/Etichette.h"

std::shared_ptr<ArticoloDialogs>& ArticoloDialogs::backEnd() {
    static std::shared_ptr<ArticoloDialogs> installed;
    return installed;
}

void ArticoloDialogs::install(std::shared_ptr<ArticoloDialogs> backEnd) {
    // The class name is needed because the parameter backEnd hides the function of the same name.
    ArticoloDialogs::backEnd() = std::move(backEnd);
}

QCoro::Task<std::optional<ArticoloDialogs::PreOrdine>> ArticoloDialogs::preOrdine(ViewContext& context,
                                                                                  Articoli articolo) {
    // The local shared_ptr keeps the back end alive until its dialog has finished, even if install
    // replaces it meanwhile.
    const auto dialogs = backEnd();
    if (!dialogs)
        co_return std::nullopt;
    auto showing = dialogs->showPreOrdine(context, std::move(articolo));
    co_return co_await std::move(showing);
}

QCoro::Task<std::optional<double>> ArticoloDialogs::rettificaRapida(ViewContext& context, Articoli articolo) {
    const auto dialogs = backEnd();
    if (!dialogs)
        co_return std::nullopt;
    auto showing = dialogs->showRettificaRapida(context, std::move(articolo));
    co_return co_await std::move(showing);
}

QCoro::Task<std::optional<Etichette>> ArticoloDialogs::etichettaArticolo(ViewContext& context,
                                                                         Articoli articolo) {
    const auto dialogs = backEnd();
    if (!dialogs)
        co_return std::nullopt;
    auto making = Etichette::fromArticolo(std::move(articolo), &context);
    Etichette row = co_await std::move(making);
    auto showing = dialogs->showEtichetta(context, std::move(row));
    co_return co_await std::move(showing);
}
