#pragma once

#include <QList>
#include <QVariantMap>

// The upload payload of the cash shifts waiting to be sent.
class TurniSync {
public:
    // The upload map of each shift to send (also of those being sent with `includePending`), in table
    // order; DatabaseInvalidError when no database is open.
    static QList<QVariantMap> sendableItems(bool includePending = false);
    // The ids of the shifts sendableItems gives without pending ones, in the same order, read alone.
    static QList<qint64> sendableIds();
};
