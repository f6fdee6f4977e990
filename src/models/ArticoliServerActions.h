#pragma once

#include "api/ApiRettificaSaldiMagResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

class Articoli;
class Etichette;
class ViewContext;

// The actions on one article that go to the ERP server at once rather than through the upload queue:
// pre-order with the habitual supplier, quick stock adjustment in the current warehouse, and a label row.
// Each asks the user through its dialog, tells the other screens through ChangedArticoloEvent and answers
// whether it succeeded; no error leaves them, each is shown as a toast.
class ArticoliServerActions {
public:
    // Sends the pre-order edited in its dialog and stores the server's answer.
    static QCoro::Task<bool> showPreOrdine(ViewContext& context, Articoli articolo);
    // Refused for an article with an automatic bill of materials. On success the article takes the new
    // balances when the warehouse is the current one; it is shared, as it outlives a dialog and a request.
    static QCoro::Task<bool> showRettificaSaldi(ViewContext& context, std::shared_ptr<Articoli> articolo);
    // A successful adjustment's balances into the article (for the current warehouse) and into the stored
    // balance row of article and warehouse, when there is one; nothing without an open company database.
    static QCoro::Task<> updateSaldiMag(std::shared_ptr<Articoli> articolo, QString magazzino,
                                        ApiRettificaSaldiMagResult result);
    // The label row confirmed in its dialog, not saved; printed alone at once when asked, and then, with
    // no label printer chosen, saved in the label list for later.
    static QCoro::Task<std::optional<Etichette>> showEtichette(ViewContext& context, Articoli articolo,
                                                               bool printNow = false);
};
