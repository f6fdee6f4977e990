#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class ViewContext;

// The inventory of a list of articles: each with its stock, in the order given, and the total quantity.
class PrintInventario {
public:
    // Prints the inventory on the receipt printer; whether it printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, QList<Articoli> articoli);
    // The whole command text of the receipt-printer inventory.
    static QString layoutBT(const QList<Articoli>& articoli);
};
