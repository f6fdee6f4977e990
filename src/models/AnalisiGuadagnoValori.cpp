/*
 * Turns a value and its cost into margin, mark-up and gain, with the percentages worked out by
 * NumUtils and the display texts made by DecimalsManager.
 */
#include "models/AnalisiGuadagnoValori.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"

double AnalisiGuadagnoValori::margineValori() const {
    return NumUtils::margineDaValori(valore, costo);
}

double AnalisiGuadagnoValori::ricaricoValori() const {
    return NumUtils::ricaricoDaValori(valore, costo);
}

QString AnalisiGuadagnoValori::formattedMargine() const {
    return DecimalsManager::fmtPercentuale(margineValori(), QString());
}

QString AnalisiGuadagnoValori::formattedRicarico() const {
    return DecimalsManager::fmtPercentuale(ricaricoValori(), QString());
}

QString AnalisiGuadagnoValori::formattedRicavo() const {
    // A missing value counts as 0, so a cost of 30 alone gives a gain of -30.
    return DecimalsManager::fmtDG(valore.value_or(0) - costo, false, true);
}

QString AnalisiGuadagnoValori::formattedCosto() const {
    return DecimalsManager::fmtDG(costo, false, true);
}

QString AnalisiGuadagnoValori::formattedValore() const {
    return DecimalsManager::fmtDG(valore.value_or(0), false, true);
}
