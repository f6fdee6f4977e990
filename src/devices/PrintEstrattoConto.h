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
    // Prints the statement as a PDF page, opened in the system's viewer or handed to PrintHand; whether
    // the PDF was made and handed on.
    static QCoro::Task<bool> printToPDF(ViewContext& context, QList<Scadenze> rows,
                                        std::optional<ClientiFornitori> party);
    static QCoro::Task<bool> printToPrintHand(ViewContext& context, QList<Scadenze> rows,
                                              std::optional<ClientiFornitori> party);
};
