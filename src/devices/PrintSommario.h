#pragma once

#include "models/SommariCasse.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

class ViewContext;

// The daily summary ("PROSPETTO GIORNALIERO") on the Bluetooth receipt printer or as a PDF: documents
// issued and received, cash-ins and payments, and the amount of each cash register.
class PrintSommario {
public:
    // Whether the summary was printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, QMap<QString, double> totals,
                                       QList<SommariCasse> totalsCasse);
    // Whether the PDF was made and handed on.
    static QCoro::Task<bool> printToPDF(ViewContext& context, QMap<QString, double> totals,
                                        QList<SommariCasse> totalsCasse, bool printToPrintHand = false);
    // The whole command text of the printout.
    static QString layoutBT(const QMap<QString, double>& totals, const QList<SommariCasse>& totalsCasse);
};
