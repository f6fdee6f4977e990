/*
 * Turns the channel's address-to-name maps into device records and serves them, filtered and
 * paged, to list models and the selection page. The channel is asked anew for each page, so two
 * pages can come from different listings.
 */
#include "devices/BtDevice.h"

#include "core/SelectRecord.h"
#include "devices/Tessilink.h"

#include <algorithm>

BtDevice BtDevice::fromMap(const QMap<QString, QString>& map) {
    // An empty map becomes a record with a blank address, which findModels then leaves out.
    if (map.isEmpty())
        return {};
    return {map.firstKey(), map.first()};
}

QCoro::Task<QList<BtDevice>> BtDevice::findModels(QString searchText, int count, int offset) {
    auto listing = Tessilink::devicesList();
    const QList<TessilinkChannel::Device> listed = co_await std::move(listing);
    QList<BtDevice> found;
    for (const auto& entry : listed) {
        const BtDevice device = fromMap(entry);
        if (!device.address.trimmed().isEmpty() &&
            (device.address.contains(searchText) || device.name.contains(searchText)))
            found << device;
    }
    // With 5 matches, offset 3 and count 10 give the last 2, and offset 9 is clamped to 5 and
    // gives none. A negative count means all the rest.
    const qsizetype skip = std::clamp<qsizetype>(offset, 0, found.size());
    co_return found.mid(skip, count < 0 ? -1 : count);
}

QCoro::Task<QList<BtDevice>> BtDevice::providerQuery(QString searchText, QVariantMap, int limit, int offset) {
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<BtDevice>> BtDevice::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<BtDevice>>(&BtDevice::providerQuery, std::move(additiveFilters));
}

QCoro::Task<std::optional<BtDevice>> BtDevice::showSelect(ViewContext& context) {
    return selectRecord<BtDevice>(context, SelectionType::SELECT_TYPE_BTDEVICES);
}
