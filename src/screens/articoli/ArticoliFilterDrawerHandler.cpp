/*
 * Puts together the catalogue's filter items from the current server parameters, the user's rights
 * and whether a document is open. Two local helpers make the plain select and switch items, and
 * the function appends them one group after another, so the order of the statements is the order
 * of the list. Nothing is kept between calls: a change of parameters or rights shows only once the
 * list is built again.
 */
#include "screens/articoli/ArticoliFilterDrawerHandler.h"

#include "data/Params.h"
#include "shell/OVMDrawerArticoliLayoutTypeSwitchItem.h"
#include "shell/OVMDrawerFiltersSelectItem.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OVMDrawerFiltersValueItem.h"

BaseFragmentStateListBase::FilterItems ArticoliFilterDrawerHandler::buildFilterDrawerItems(bool inDocumento) {
    const auto params = Params::current();
    if (!params)
        return {};
    using S = SelectionType;
    const auto select = [](const char* title, S type) {
        return std::make_shared<OVMDrawerFiltersSelectItem>(QString::fromUtf8(title), type);
    };
    const auto toggle = [](const char* title, const char* key) {
        return std::make_shared<OVMDrawerFiltersSwitchItem>(QString::fromUtf8(title), QString::fromUtf8(key));
    };
    BaseFragmentStateListBase::FilterItems items{std::make_shared<OVMDrawerArticoliLayoutTypeSwitchItem>()};
    if (inDocumento)
        items << toggle("Acquistati precedentemente", "purchasedBefore");
    items << select("Marca", S::SELECT_TYPE_MARCA) << select("Posizione", S::SELECT_TYPE_POSIZIONEART);
    // This right is a number, and zero or less leaves the supplier filter out.
    if (params->rights.fornitori > 0)
        items << select("Fornitore", S::SELECT_TYPE_FORNITORE);
    // Inside a document its gross-price flag decides.
    if (!inDocumento)
        items << toggle("Prezzi ivati", "prezziLordi");
    // Both stock switches hang on the one right that hides the balances, so they come and go
    // together.
    if (!params->rights.articoli_hide_saldimag)
        items << toggle("Solo esistenti", "esistenti") << toggle("Solo disponibili", "disponibili");
    items << toggle("Con immagine", "haveImages");
    if (Params::canPreOrdini())
        items << toggle("In Preordine", "preordine");
    // The three switches share one titled item, yet each carries its own key.
    items << std::make_shared<OVMDrawerFiltersSwitchItems>(
        QStringLiteral("Inventario"),
        QList<OVMDrawerFiltersSwitchItem>{{QStringLiteral("Merci"), QStringLiteral("inventario_M")},
                                          {QStringLiteral("Costi"), QStringLiteral("inventario_C")},
                                          {QStringLiteral("Servizi"), QStringLiteral("inventario_S")}});
    // Season, size and colour are offered together, and only when sizes and colours are managed.
    if (params->gestioneTaglieColori)
        items << select("Stagione", S::SELECT_TYPE_STAGIONE) << select("Taglia", S::SELECT_TYPE_TAGLIE)
              << select("Colore", S::SELECT_TYPE_COLORI);
    items << std::make_shared<OVMDrawerFiltersValueItem>(QStringLiteral("Anno"), QStringLiteral("anno"),
                                                         OVMDrawerFiltersValueItem::ValueKind::Integer)
          << toggle("Elenco vuoto", "emptyList");
    return items;
}
