/*
 * Runs three user actions on an article: the dialog comes first, then the request or print, then
 * the local effects, so a dialog that gives no value ends the action before anything is sent.
 * Pre-order and stock adjustment announce the article once the server has accepted them, while the
 * label action announces nothing and hands its row back to the caller. The adjustment also passes
 * the server's answer to updateSaldiMag, which updates the shared article and the SaldiMag table.
 * Exceptions caught in a show method become a toast and a false or empty result.
 */
#include "models/ArticoliServerActions.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/NumUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Articoli.h"
#include "models/ArticoliSelect.h"
#include "models/ArticoloDialogs.h"
#include "models/Etichette.h"
#include "models/PreOrdini.h"

namespace {
const QString noAnswer = QStringLiteral("Nessuna risposta dal server");

void announceArticolo(const Articoli& articolo) {
    eventbus().fire(ChangedArticoloEvent(articolo.codice, std::nullopt, false));
}
} // namespace

QCoro::Task<bool> ArticoliServerActions::showPreOrdine(ViewContext& context, Articoli articolo) {
    bool done = false;
    std::optional<QString> failure;
    try {
        auto asking = ArticoloDialogs::preOrdine(context, articolo);
        const std::optional<ArticoloDialogs::PreOrdine> preOrdine = co_await std::move(asking);
        // No value means there is nothing to send: the action ends with false and without a toast
        // of its own.
        if (!preOrdine)
            co_return false;
        auto sending = OrvanePlusApi::execute(
            context, PreOrdini::articoloPreOrdine(articolo.codice, QStringLiteral("F"), preOrdine->fornitore,
                                                  preOrdine->note, preOrdine->quantita));
        const ApiPreOrdineResult result = co_await std::move(sending);
        done = result.result;
        if (done) {
            // The quantity sent decides the wording: 3 reports a booking, while 0 reports that the
            // article left the pre-order.
            if (NumUtils::isNotEmpty(preOrdine->quantita))
                context.toastSuccess(QStringLiteral("Articolo preordinato con successo"));
            else
                context.toastWarn(QStringLiteral("Articolo rimosso dal preordine"));
            announceArticolo(articolo);
        }
    } catch (...) {
        // The description is taken here because std::current_exception yields the exception only
        // while it is being handled.
        failure = OrvanePlusApi::describe(std::current_exception());
    }
    if (failure) {
        context.toast(*failure);
        co_return false;
    }
    co_return done;
}

QCoro::Task<bool> ArticoliServerActions::showRettificaSaldi(ViewContext& context,
                                                            std::shared_ptr<Articoli> articolo) {
    if (articolo->flagDBA) {
        context.toast(QStringLiteral("Impossibile rettificare articoli a distinta base automatica"));
        co_return false;
    }
    bool done = false;
    bool failed = false;
    try {
        auto asking = ArticoloDialogs::rettificaRapida(context, *articolo);
        const std::optional<double> esistenza = co_await std::move(asking);
        // Only a missing value stops here; a typed 0 is a value and is sent as the new stock.
        if (!esistenza)
            co_return false;
        // Held in a local so that the request and the later row update name the same warehouse,
        // even if the current one changes while the answer is awaited.
        const QString magazzino = ArticoliSelect::magazzinoCorrente();
        auto sending = OrvanePlusApi::execute(
            context, OrvanePlusApi::articoloRettificaSaldi(articolo->codice, magazzino, *esistenza), true);
        const ApiRettificaSaldiMagResult result = co_await std::move(sending);
        // Runs before the announcement, so that listeners reading the article or the table find
        // the new balances.
        auto updating = updateSaldiMag(articolo, magazzino, result);
        co_await std::move(updating);
        done = result.result;
        if (done)
            announceArticolo(*articolo);
        else
            context.toastError(StringUtils::ifEmpty(result.error_msg, noAnswer));
    } catch (...) {
        failed = true;
    }
    if (failed)
        context.toastError(QStringLiteral("Si è verificato un errore"));
    // done can already be true if announcing throws, so failed must be checked as well.
    co_return done && !failed;
}

QCoro::Task<> ArticoliServerActions::updateSaldiMag(std::shared_ptr<Articoli> articolo, QString magazzino,
                                                    ApiRettificaSaldiMagResult result) {
    const auto db = OVMDatabase::db();
    if (!result.result || !db || !db->isOpen())
        co_return;
    // Compared with the current warehouse again after the request: if the user has switched
    // meanwhile, the article in memory keeps its figures and only the table row is updated.
    if (magazzino == ArticoliSelect::magazzinoCorrente()) {
        articolo->esistenza = result.esistenza();
        articolo->esistenzaFisc = result.esistenzaFisc();
        articolo->disponibilita = result.disponibilita();
        articolo->disponibilitaFisc = result.disponibilitaFisc();
        articolo->ordinato = result.ordinato();
        articolo->impegnato = result.impegnato();
    }
    auto starting = db->transaction();
    const auto transaction = co_await std::move(starting);
    // The values are bound by position: the six balances in the order of the SET list, then
    // article and warehouse.
    transaction->execute(
        QStringLiteral("UPDATE SaldiMag SET esistenza = ?, esistenzaFisc = ?, disponibilita = ?, "
                       "disponibilitaFisc = ?, ordinato = ?, impegnato = ? "
                       "WHERE articolo = ? AND magazzino = ?"),
        {result.esistenza(), result.esistenzaFisc(), result.disponibilita(), result.disponibilitaFisc(),
         result.ordinato(), result.impegnato(), articolo->codice, magazzino});
    transaction->commit();
}

QCoro::Task<std::optional<Etichette>> ArticoliServerActions::showEtichette(ViewContext& context,
                                                                           Articoli articolo, bool printNow) {
    std::optional<Etichette> row;
    std::optional<QString> failure;
    try {
        auto asking = ArticoloDialogs::etichettaArticolo(context, std::move(articolo));
        row = co_await std::move(asking);
        if (row && printNow) {
            // The row is copied into the list, so it is still there to be saved and returned
            // afterwards.
            auto printing = Etichette::printLabels(context, {*row});
            const ApiLabelsPrintResult printed = co_await std::move(printing);
            // Without a label printer the labels wait in the label list, to be printed from there.
            if (!printed.result && !PrefManager::usePrinterLabelArticoli()) {
                auto saving = row->save();
                co_await std::move(saving);
            }
        }
    } catch (...) {
        failure = OrvanePlusApi::describe(std::current_exception());
    }
    if (failure) {
        context.toast(*failure);
        co_return std::nullopt;
    }
    co_return row;
}
