#pragma once

#include <QString>

// One line of a document's VAT summary: the amounts of one VAT code, rounded to the total decimals.
struct RiepilogoIVA {
    QString codiceIVA;
    double imponibile = 0;
    double imposta = 0;
};
