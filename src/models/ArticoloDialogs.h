#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class Articoli;
class Etichette;
class ViewContext;

// The dialogs that the article's server actions open. The widgets layer installs its back end here; while
// none is installed every dialog closes at once without a value.
class ArticoloDialogs {
public:
    // The pre-order as edited: the habitual supplier's five-character code, the note and the quantity.
    struct PreOrdine {
        QString fornitore;
        QString note;
        double quantita = 1;
    };

    virtual ~ArticoloDialogs() = default;

    // Replaces the back end; none removes it.
    static void install(std::shared_ptr<ArticoloDialogs> backEnd);

    // The pre-order dialog: prepares the article's pre-order with its habitual supplier (a message while
    // preparing is shown as a plain toast and gives none) and lets the user edit quantity and note.
    static QCoro::Task<std::optional<PreOrdine>> preOrdine(ViewContext& context, Articoli articolo);
    // The quick-adjustment dialog: the new stock quantity typed for the current warehouse.
    static QCoro::Task<std::optional<double>> rettificaRapida(ViewContext& context, Articoli articolo);
    // The label-row dialog on a new label row of one label for the article.
    static QCoro::Task<std::optional<Etichette>> etichettaArticolo(ViewContext& context, Articoli articolo);

protected:
    virtual QCoro::Task<std::optional<PreOrdine>> showPreOrdine(ViewContext& context, Articoli articolo) = 0;
    virtual QCoro::Task<std::optional<double>> showRettificaRapida(ViewContext& context,
                                                                   Articoli articolo) = 0;
    virtual QCoro::Task<std::optional<Etichette>> showEtichetta(ViewContext& context, Etichette row) = 0;

private:
    static std::shared_ptr<ArticoloDialogs>& backEnd();
};
