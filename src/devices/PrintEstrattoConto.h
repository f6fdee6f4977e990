#pragma once

#include "models/ClientiFornitori.h"
#include "models/Scadenze.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ViewContext;

// The account statement of a customer or supplier: its open instalments with what remains of each and
// the total still due.
class PrintEstrattoConto {
public:
    // Prints the statement on the receipt printer; whether it printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, QList<Scadenze> rows,
                                       std::optional<ClientiFornitori> party);
    // The whole command text of the receipt-printer statement.
    static QString layoutBT(const QList<Scadenze>& rows, const std::optional<ClientiFornitori>& party);
};
