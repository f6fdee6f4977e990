#pragma once

#include <QString>
#include <optional>

// A value set against its cost, with the figures the profit analysis shows for the whole document and for
// each row: margin on the value, mark-up on the cost, gain.
class AnalisiGuadagnoValori {
public:
    QString formattedMargine() const;
    QString formattedRicarico() const;
    QString formattedRicavo() const;
    QString formattedCosto() const;
    QString formattedValore() const;

    // None counts as 0.
    std::optional<double> valore;
    double costo = 0;

protected:
    double margineValori() const;
    double ricaricoValori() const;
};
