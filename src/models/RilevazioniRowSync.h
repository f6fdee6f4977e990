#pragma once

#include <QVariantList>

// The upload payload of the rows of a stored stock count.
class RilevazioniRowSync {
public:
    // One map per stored row of the count, in table order.
    static QVariantList items(qint64 idInv);
};
