#pragma once

#include "models/IncassiPagamenti.h"

#include <QCoro/QCoroTask>
#include <QString>

class ViewContext;

// The paper receipt of a cash-in from a customer or a payment to a supplier: the party, the amount taken
// in on all the cash registers and the instalments it settled. The receipt printer is its only output.
class PrintRicevutaIncasso {
public:
    // Prints the receipt; whether it printed. Errors of reading the party or the settled rows reach the
    // caller before anything is printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, IncassiPagamenti incasso);
    // Reads the party and the settled rows and gives the whole command text.
    static QCoro::Task<QString> layoutBT(IncassiPagamenti incasso);
};
