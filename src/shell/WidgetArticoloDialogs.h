#pragma once

#include "models/ArticoloDialogs.h"

// The article dialogs as the window shows them: the label-row and stock-adjustment editors.
class WidgetArticoloDialogs : public ArticoloDialogs {
public:
    static void install();

protected:
    // The pre-order dialog belongs to the article pages; until they install theirs it gives nothing.
    QCoro::Task<std::optional<PreOrdine>> showPreOrdine(ViewContext& context, Articoli articolo) override;
    QCoro::Task<std::optional<double>> showRettificaRapida(ViewContext& context, Articoli articolo) override;
    QCoro::Task<std::optional<Etichette>> showEtichetta(ViewContext& context, Etichette row) override;
};
