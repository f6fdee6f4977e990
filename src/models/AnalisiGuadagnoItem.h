#pragma once

#include "models/AnalisiGuadagnoValori.h"

#include <QString>

// The profit analysis of one document row: its total against the last purchase cost of its quantity.
class AnalisiGuadagnoItem : public AnalisiGuadagnoValori {
public:
    double margine() const { return margineValori(); }
    double ricarico() const { return ricaricoValori(); }

    QString descrizione;
};
