#pragma once

#include "core/OVDateTime.h"

#include <QList>
#include <QString>

class PagamentiRate;

// The amounts and due dates of the instalments of a document.
class PianoRate {
public:
    // The amounts of `count` instalments of the residual, rounded to the totals' decimals: the first by
    // the payment's rule `primaRata`, the last takes what the others left, so they add up to the residual.
    // Empty when there is no instalment or the first comes to 0.
    static QList<double> importi(double residuo, double imponibile, double imposta, const QString& primaRata,
                                 int count);
    // The document's day moved by the rule's whole months of 30 days (the day clamped to the month's
    // length); "FM" then goes to the month's last day, "GF" to the month's last day plus `fixDay` days.
    static OVDateTime dataScadenza(const OVDateTime& giornoDoc, const PagamentiRate& rata);

private:
    static double primaRata(double residuo, double imponibile, double imposta, const QString& regola,
                            int count);
};
