#pragma once

#include <QString>

// The total of the open cash-in and payment rows of the daily summary on one cash register.
struct SommariCasse {
    // 1 to 6, -1 for write-offs.
    int cassa = 0;
    double importo = 0;

    // The register's name from the parameters; "Abbuoni" for write-offs; empty otherwise.
    QString cassaName() const;
};
