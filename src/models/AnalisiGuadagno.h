#pragma once

#include "models/AnalisiGuadagnoItem.h"
#include "models/AnalisiGuadagnoValori.h"

#include <QCoro/QCoroTask>
#include <QList>

class DocT;

// What a document earns against what its goods cost, in total and row by row; the cost of an article is
// its last purchase cost (price list "UCA") after its discounts, VAT included for a gross-price document.
// Nothing is stored.
class AnalisiGuadagno : public AnalisiGuadagnoValori {
public:
    // From the document's rows as stored, newest first; DatabaseInvalidError when no company is open.
    static QCoro::Task<AnalisiGuadagno> createAnalisiGuadagno(DocT docT);

    double totaleMargine() const { return margineValori(); }
    double totaleRicarico() const { return ricaricoValori(); }

    QList<AnalisiGuadagnoItem> items;
};
