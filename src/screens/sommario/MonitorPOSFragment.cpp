/*
 * Fetches the point-of-sale stations and lists them with a totals row. The bloc made by
 * createModelsBloc calls fetchStations, and buildItem turns each record into a row widget. The
 * summed record from totalsOf goes through the same row class.
 */
#include "screens/sommario/MonitorPOSFragment.h"

#include "api/OrvanePlusApi.h"
#include "core/UserMessage.h"
#include "models/ApiRecordListResult.h"
#include "screens/sommario/MonitorPOSListItem.h"

namespace {
QCoro::Task<QList<MonitorPOS>> fetchStations(QString, QVariantMap, int, int) {
    auto listing = OrvanePlusApi::listMonitorPOS();
    const ApiModelListResult answer = co_await std::move(listing);
    const auto stations = ApiRecordListResult<MonitorPOS>::fromList(answer);
    // An answer marked as failed becomes a UserMessage, so it is not taken for an empty list.
    if (!stations.result)
        throw UserMessage(QStringLiteral("Si è verificato un errore"));
    co_return stations.items;
}
} // namespace

MonitorPOSFragment::MonitorPOSFragment(BaseListFragment view, QWidget* parent)
    : TotalsListState<MonitorPOS>(std::move(view), parent) {
    setObjectName(QStringLiteral("monitorPosFragment"));
}

// The server gives the whole list in one answer.
std::unique_ptr<ListModelBloc<MonitorPOS>> MonitorPOSFragment::createModelsBloc() {
    return std::make_unique<ListModelBloc<MonitorPOS>>(&fetchStations,
                                                       view().additiveFilters.value_or(QVariantMap()), true);
}

QWidget* MonitorPOSFragment::buildItem(const MonitorPOS& item) {
    // No totals flag is passed: the row recognises the totals record by its sede.
    return new MonitorPOSListItem(item);
}

MonitorPOS MonitorPOSFragment::totalsOf(const QList<MonitorPOS>& stations) const {
    return MonitorPOSListItem::totals(stations);
}
