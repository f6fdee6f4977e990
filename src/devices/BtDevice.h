#pragma once

#include "core/ViewContext.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// A paired Bluetooth device as the Tessilink channel lists it: a one-entry map from its MAC address to
// its name.
struct BtDevice {
    QString address;
    QString name;

    // Its name, or its address when the name is blank.
    QString toString() const { return name.trimmed().isEmpty() ? address : name; }

    static BtDevice fromMap(const QMap<QString, QString>& map);

    // One page of the listed devices whose address or name contains the search text (case counts),
    // in the channel's order; entries with a blank address are left out. Throws when the channel fails.
    static QCoro::Task<QList<BtDevice>> findModels(QString searchText, int count, int offset);
    static std::unique_ptr<ListModelBloc<BtDevice>> createProvider(QVariantMap additiveFilters = {});
    // The paired device picked on the selection page, or none.
    static QCoro::Task<std::optional<BtDevice>> showSelect(ViewContext& context);

private:
    static QCoro::Task<QList<BtDevice>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                      int limit, int offset);
};
