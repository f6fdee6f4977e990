/*
 * Prints an inventory list of the articles that the filters select. The search runs first with no
 * search text, then the non-article rows are dropped, and the remaining articles go to the printer
 * set in the preferences.
 */
#include "models/Articoli.h"

#include "core/PrefManager.h"
#include "data/Params.h"
#include "models/RecordPrints.h"

#include <algorithm>

QCoro::Task<> Articoli::printInventario(ViewContext& context, QVariantMap filters) {
    auto reading = findModels(QString(), std::move(filters));
    const QList<Articoli> found = co_await std::move(reading);
    // Browsing the catalogue by category adds the category and back elements, which are no articles.
    QList<Articoli> articoli;
    std::copy_if(found.begin(), found.end(), std::back_inserter(articoli), [](const Articoli& articolo) {
        return articolo.elementTypeForList() == QLatin1String("A");
    });
    // Otherwise the articles keep the order in which findModels returned them.
    if (Params::isCustomOndraq())
        std::stable_sort(articoli.begin(), articoli.end(),
                         [](const Articoli& a, const Articoli& b) { return a.codice < b.codice; });
    auto printing = RecordPrints::inventario(context, PrefManager::printer(), std::move(articoli));
    co_await std::move(printing);
}
