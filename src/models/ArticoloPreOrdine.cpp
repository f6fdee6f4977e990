/*
 * Prepares the editable pre-order by checking the supplier first and only then looking for a
 * pre-order already made.
 */
#include "models/ArticoloPreOrdine.h"

#include "core/StringUtils.h"
#include "core/UserMessage.h"
#include "models/PreOrdini.h"

QCoro::Task<ArticoloPreOrdine> ArticoloPreOrdine::fromArticolo(Articoli articolo) {
    if (StringUtils::isEmpty(articolo.fornitore))
        throw UserMessage(noFornitore);
    auto finding = ClientiFornitori::findByFullKey(QStringLiteral("F") + articolo.fornitore);
    std::optional<ClientiFornitori> fornitore = co_await std::move(finding);
    if (!fornitore)
        throw UserMessage(fornitoreNotFound);
    // The article is copied here and moved only in the next step; 1 and the empty note stand
    // unless an existing pre-order overwrites them.
    ArticoloPreOrdine preOrdine{articolo, std::move(*fornitore), QString(), 1};
    auto current = PreOrdini::findByArticolo(std::move(articolo));
    const std::optional<PreOrdini> existing = co_await std::move(current);
    if (existing) {
        preOrdine.quantita = existing->quantita;
        preOrdine.note = existing->note;
    }
    co_return preOrdine;
}
