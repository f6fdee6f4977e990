#pragma once

#include "models/SyncPayload.h"

#include <QVariantList>
#include <span>

// The upload payload of the rows of a stored stock count.
class RilevazioniRowSync {
public:
    // One map per stored row of the count, in table order.
    static QVariantList items(qint64 idInv);
    // The row's amounts in its payload: its quantities.
    static std::span<const SyncPayload::Field> amounts();
};
