/*
 * Splits the residual of a document into instalments and works out when each falls due. importi
 * takes the first amount from primaRata, shares out the rest and keeps a running remainder for the
 * last one; dataScadenza is independent of the amounts.
 */
#include "models/PianoRate.h"

#include "core/DecimalsManager.h"
#include "core/OVDateUtils.h"
#include "models/PagamentiRate.h"

#include <cmath>

QList<double> PianoRate::importi(double residuo, double imponibile, double imposta, const QString& regola,
                                 int count) {
    const double first = primaRata(residuo, imponibile, imposta, regola, count);
    // The count is tested here because primaRata answers the whole residual for a count below 1 as
    // well.
    if (count < 1 || first == 0)
        return {};
    const bool evenly = regola != QStringLiteral("R") && regola != QStringLiteral("I");
    const double others =
        evenly || count == 1 ? first : DecimalsManager::roundDG((residuo - first) / (count - 1));
    QList<double> amounts;
    double remainder = residuo;
    for (int k = 1; k <= count; ++k) {
        // The last instalment absorbs the rounding: with two decimals, 100 in three even parts
        // gives 33.33, 33.33 and 33.34.
        const double amount = k == 1 ? first : k == count ? DecimalsManager::roundDG(remainder) : others;
        amounts << amount;
        remainder = DecimalsManager::roundDG(remainder - amount);
    }
    return amounts;
}

double PianoRate::primaRata(double residuo, double imponibile, double imposta, const QString& regola,
                            int count) {
    if (count <= 1)
        return DecimalsManager::roundDG(residuo);
    if (regola == QStringLiteral("R")) {
        // The VAT goes with the first instalment and the taxable part is shared out evenly. The VAT is
        // taken at most up to the residual (a deposit may have paid part of it), so that no later
        // instalment turns negative.
        const double vat = std::abs(imposta) > std::abs(residuo) ? residuo : imposta;
        // With a residual of 122, VAT of 22 and two instalments, the first is 22 + 100 / 2 = 72
        // and the last 50.
        return DecimalsManager::roundDG(vat + DecimalsManager::roundDG((residuo - vat) / count));
    }
    // The taxable amount goes first and importi shares out the rest: 122 with a taxable 100 in
    // three gives 100, 11 and 11.
    if (regola == QStringLiteral("I"))
        return DecimalsManager::roundDG(imponibile);
    return DecimalsManager::roundDG(residuo / count);
}

OVDateTime PianoRate::dataScadenza(const OVDateTime& giornoDoc, const PagamentiRate& rata) {
    // Integer division drops the days beyond whole months, so 45 days move the date by one month
    // and 20 by none.
    const OVDateTime date = OVDateUtils::addMonth(giornoDoc, int(rata.giorni / 30));
    if (rata.tipo != QStringLiteral("FM") && rata.tipo != QStringLiteral("GF"))
        return date;
    const int lastDay = OVDateUtils::daysInMonth(date.year(), date.month());
    const int extra = rata.tipo == QStringLiteral("GF") ? int(rata.fixDay.value_or(0)) : 0;
    // The day may exceed the month's length, as 31 + 10 = 41 in January, and is relied on to carry
    // into the next month.
    return OVDateTime::local(date.year(), date.month(), lastDay + extra);
}
