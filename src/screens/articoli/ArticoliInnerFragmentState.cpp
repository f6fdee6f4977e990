/*
 * Writes the page's filters to the preferences whenever they change, once the base class has
 * handled the change.
 */
#include "screens/articoli/ArticoliInnerFragmentState.h"

#include "core/PrefManager.h"

void ArticoliInnerFragmentState::filtersChanged() {
    ArticoliPageState::filtersChanged();
    writePreferences();
}

void ArticoliInnerFragmentState::writePreferences() {
    const QVariantMap& filters = additiveFilters();
    const auto flag = [&filters](const char* key) {
        // A key missing from the map gives an invalid QVariant, whose toBool is false: a filter
        // that was never set is stored as off.
        return filters.value(QLatin1String(key)).toBool();
    };
    // Each flag is written on every change, whichever filter was touched.
    PrefManager::changeArticoliFilterInventarioMerci(flag("inventario_M"));
    PrefManager::changeArticoliFilterInventarioCosti(flag("inventario_C"));
    PrefManager::changeArticoliFilterInventarioServizi(flag("inventario_S"));
    PrefManager::changeArticoliFilterSoloEsistenti(flag("esistenti"));
    PrefManager::changeArticoliFilterSoloDisponibili(flag("disponibili"));
    PrefManager::changeArticoliFilterEmptyList(flag("emptyList"));
    // Inside a document the items follow the document's flag, which is not the user's choice.
    PrefManager::changePrezziLordi(prezziLordiFilter());
}
