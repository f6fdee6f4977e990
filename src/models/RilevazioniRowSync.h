#pragma once

#include "models/SyncPayload.h"

#include <QVariantList>
#include <QVariantMap>
#include <span>

class DbExecutor;

// The upload payload of the rows of a stored stock count.
class RilevazioniRowSync {
public:
    // One map per stored row of the count, in table order, read through the executor. UnreadableRowValue
    // when one of a row's quantities is not a number.
    static QVariantList items(DbExecutor& db, qint64 idInv);
    // The row's amounts in its payload: its quantities.
    static std::span<const SyncPayload::Field> amounts();

private:
    static QVariantMap item(const QVariantMap& row);
};
