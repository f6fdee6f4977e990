/*
 * Lists the movements of one article, fetched by its code, and closes the list with a totals row.
 * Two boolean filters steer the fetch: createModelsBloc() gives them their starting values, the
 * drawer offers switches under the same keys, and the loader reads them again at each load. Each
 * row gets its quantity from quantita(), while the total adds up the amounts of the rows shown.
 */
#include "screens/articoli/ArticoliMovimentiFragment.h"

#include "core/Globals.h"
#include "core/UserMessage.h"
#include "screens/articoli/ArticoliMovimentiListItem.h"
#include "shell/OVMDrawerFiltersSwitchItem.h"
#include "widgets/TotaliRow.h"

namespace {
// These keys must be the same in the starting filters, the drawer switches and the loader;
// otherwise a switch would no longer reach the fetch.
const QString fiscali = QStringLiteral("flagExtra_N");
const QString extracontabili = QStringLiteral("flagExtra_E");
} // namespace

ArticoliMovimentiFragment::ArticoliMovimentiFragment(Articoli articolo, BaseListFragment view, bool backIcon,
                                                     QWidget* parent)
    : BaseFragmentStateList<ArticoliMovimenti>(std::move(view), parent), m_articolo(std::move(articolo)),
      m_backIcon(backIcon) {
    setObjectName(QStringLiteral("ArticoliMovimentiFragment"));
}

// The flags are tested in this order and the first match decides: with both isCarico and
// isOrdineForn set, carichi 5 and ordinato 2 give 5.
double ArticoliMovimentiFragment::quantita(const ArticoliMovimenti& movimento) {
    if (movimento.isCarico || movimento.isAltriCarichi)
        return movimento.carichi;
    if (movimento.isScarico || movimento.isAltriScarichi)
        return movimento.scarichi;
    if (movimento.isOrdineForn)
        return movimento.ordinato;
    if (movimento.isImpegnoCli)
        return movimento.impegnato;
    return 0;
}

std::unique_ptr<ListModelBloc<ArticoliMovimenti>> ArticoliMovimentiFragment::createModelsBloc() {
    // The view's own filters come first, so the two inserts below replace equal keys in them.
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    filters.insert(fiscali, true);
    filters.insert(extracontabili, globals().showExtra);
    const QString codice = m_articolo.codice;
    // The loader captures the code by value and so doesn't need the fragment to be alive. The
    // capture is read before the co_await, since it belongs to the lambda object and not to the
    // coroutine's frame.
    return std::make_unique<ListModelBloc<ArticoliMovimenti>>(
        [codice](QString, QVariantMap additive, int, int) -> QCoro::Task<QList<ArticoliMovimenti>> {
            auto fetching = ArticoliMovimenti::fetch(codice, additive.value(extracontabili).toBool(),
                                                     additive.value(fiscali).toBool());
            const ApiRecordListResult<ArticoliMovimenti> answer = co_await std::move(fetching);
            // Thrown so that a failed answer isn't taken for an article without movements.
            if (!answer.result)
                throw UserMessage(loadError);
            co_return answer.items;
        },
        filters, true);
}

BaseFragmentStateListBase::FilterItems ArticoliMovimentiFragment::buildFilterDrawerItems() {
    FilterItems items{std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Fiscali"), fiscali)};
    // Without showExtra there is no switch for the filter that createModelsBloc() starts as false.
    if (globals().showExtra)
        items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Extracontabili"),
                                                              extracontabili);
    return items;
}

QWidget* ArticoliMovimentiFragment::buildItem(const ArticoliMovimenti& item) {
    return new ArticoliMovimentiListItem(item, quantita(item));
}

QWidget* ArticoliMovimentiFragment::buildList(const Items& items, bool) {
    // The server gives every movement at once; the cell after the last one is the totals row.
    return BaseFragmentStateList<ArticoliMovimenti>::buildList(items, false);
}

QWidget* ArticoliMovimentiFragment::buildCell(LazyListView::Mode mode, int index) {
    // With 3 movements, indexes 0 to 2 are rows and index 3 is the total.
    if (index < shownItems().size())
        return BaseFragmentStateList<ArticoliMovimenti>::buildCell(mode, index);
    double totale = 0;
    for (const auto& movimento : shownItems())
        totale += movimento->rigaNetto;
    return new TotaliRow({{QStringLiteral("Totale"), totale, QStringLiteral("totale")}});
}
