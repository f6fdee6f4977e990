#pragma once

#include "models/ArticoloDialogs.h"

#include <functional>

// The article dialogs as the window shows them: the label-row and stock-adjustment editors.
class WidgetArticoloDialogs : public ArticoloDialogs {
public:
    using PreOrdineDialog = std::function<QCoro::Task<std::optional<PreOrdine>>(ViewContext&, Articoli)>;

    static void install();
    // The pre-order dialog belongs to the article screens, which register it; none gives nothing.
    static void setPreOrdineDialog(PreOrdineDialog dialog);

protected:
    QCoro::Task<std::optional<PreOrdine>> showPreOrdine(ViewContext& context, Articoli articolo) override;
    QCoro::Task<std::optional<double>> showRettificaRapida(ViewContext& context, Articoli articolo) override;
    QCoro::Task<std::optional<Etichette>> showEtichetta(ViewContext& context, Etichette row) override;
};
