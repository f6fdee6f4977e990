/*
 * Pushes the stock editor as a page and turns the page's untyped result into an optional number.
 */
#include "screens/articoli/RettificaRapidaEditRowDialog.h"

#include "shell/OverlayRoute.h"

RettificaRapidaEditRowDialog::RettificaRapidaEditRowDialog(const Articoli& articolo, QWidget* parent)
    : ArticoloQuantitaDialog(QStringLiteral("Modifica esistenza"), articolo, articolo.esistenza, parent) {
    setObjectName(QStringLiteral("rettificaRapidaEditRowDialog"));
    refuseScans();
}

QCoro::Task<std::optional<double>> RettificaRapidaEditRowDialog::show(QWidget* context, Articoli articolo) {
    auto pushing = OverlayRoute::push(context, std::make_unique<RettificaRapidaEditRowDialog>(articolo),
                                      OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null for a result of another type, which becomes none,
    // while a confirmed 0 is still a value.
    if (const auto* esistenza = std::any_cast<double>(&result))
        co_return *esistenza;
    co_return std::nullopt;
}
