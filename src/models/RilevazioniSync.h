#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantMap>

// The upload payload of the stock counts waiting to be sent.
class RilevazioniSync {
public:
    // One map per count to send (also per count being sent with `includePending`), in table order, with
    // its rows under "righe"; DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<QVariantMap>> sendableItems(bool includePending = false);
};
