/*
 * Checks the two calculations behind an instalment plan, the split of a residual into amounts and
 * the due date of a single rule, without a database. Both tests walk a table of named cases, and
 * SCOPED_TRACE adds the name to a failure. The amounts depend on the first-instalment code and the
 * number of rules, the dates on the rule's type, days and fixed day.
 */
#include "models/PianoRate.h"

#include "models/PagamentiRate.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {
// Expected amounts are compared exactly as doubles, so importi has to return values already
// rounded to cents. An empty list means that no instalment is due.
struct ImportiCase {
    const char* name;
    double residuo;
    double imponibile;
    double imposta;
    const char* primaRata;
    int count;
    QList<double> expected;
};

struct DateCase {
    const char* name;
    OVDateTime giorno;
    const char* tipo;
    int giorni;
    std::optional<qint64> fixDay;
    OVDateTime expected;
};

// Sets the three fields the date cases vary and leaves the rest of the rule at its defaults.
PagamentiRate rule(const char* tipo, int giorni, std::optional<qint64> fixDay) {
    PagamentiRate rata;
    rata.tipo = QString::fromLatin1(tipo);
    rata.giorni = giorni;
    rata.fixDay = fixDay;
    return rata;
}
} // namespace

TEST(PianoRateTest, InstalmentsFollowTheFirstInstalmentRuleAndAddUpToTheResidual) {
    // "N" gives 33.33 twice and leaves 33.34 for the last. "I" pays the taxable 81.97 first and
    // splits 18.03 into 9.02 and 9.01. "R" adds the VAT to the first share: 22 + 33.33 = 55.33,
    // then the remaining 66.67 becomes 33.34 and 33.33. When the VAT of 22 exceeds the residual of
    // 10, the first amount stops at 10.
    const ImportiCase cases[] = {
        {"even shares, last takes the cents", 100, 0, 0, "N", 3, {33.33, 33.33, 33.34}},
        {"taxable amount first", 100, 81.97, 18.03, "I", 3, {81.97, 9.02, 9.01}},
        {"VAT with the first of two", 122, 100, 22, "R", 2, {72, 50}},
        {"VAT with the first of three", 122, 100, 22, "R", 3, {55.33, 33.34, 33.33}},
        {"VAT above a residual cut by a deposit", 10, 100, 22, "R", 2, {10, 0}},
        {"credit note", -122, -100, -22, "R", 2, {-72, -50}},
        {"a single rule takes the residual", 122, 100, 22, "R", 1, {122}},
        {"nothing left to pay", 0, 0, 0, "N", 3, {}},
        {"no rules", 100, 0, 0, "N", 0, {}},
    };
    for (const ImportiCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> amounts =
            PianoRate::importi(c.residuo, c.imponibile, c.imposta, QString::fromLatin1(c.primaRata), c.count);
        EXPECT_EQ(amounts, c.expected);
        // With no rules the list is empty although 100 is still owed, so the sum can't be checked
        // there. The tolerance absorbs the error of adding doubles.
        if (!amounts.isEmpty()) {
            EXPECT_NEAR(std::accumulate(amounts.begin(), amounts.end(), 0.0), c.residuo, 1e-9);
        }
    }
}

TEST(PianoRateTest, DueDateCountsWholeMonthsAndMovesToTheMonthEnd) {
    // Days count as whole months of 30: 45 gives one, 90 gives three. DF keeps the day, cut to the
    // month's length; FM moves to the month end; GF goes to the month end and then adds the fixed
    // day. For example, 31 January plus one month is 29 February, and 10 more days give 10 March.
    const DateCase cases[] = {
        {"30 days", OVDateTime::local(2024, 1, 15), "DF", 30, {}, OVDateTime::local(2024, 2, 15)},
        {"45 days are one month",
         OVDateTime::local(2024, 1, 15),
         "DF",
         45,
         {},
         OVDateTime::local(2024, 2, 15)},
        {"90 days", OVDateTime::local(2024, 1, 15), "DF", 90, {}, OVDateTime::local(2024, 4, 15)},
        {"day clamped to February",
         OVDateTime::local(2024, 1, 31),
         "DF",
         30,
         {},
         OVDateTime::local(2024, 2, 29)},
        {"month end in a leap year",
         OVDateTime::local(2024, 1, 31),
         "FM",
         30,
         {},
         OVDateTime::local(2024, 2, 29)},
        {"month end in a common year",
         OVDateTime::local(2023, 1, 31),
         "FM",
         30,
         {},
         OVDateTime::local(2023, 2, 28)},
        {"month end of the same month",
         OVDateTime::local(2024, 1, 15),
         "FM",
         0,
         {},
         OVDateTime::local(2024, 1, 31)},
        {"fixed day after the month end", OVDateTime::local(2024, 1, 31), "GF", 30, 10,
         OVDateTime::local(2024, 3, 10)},
        {"fixed day none counts as 0",
         OVDateTime::local(2024, 1, 31),
         "GF",
         30,
         {},
         OVDateTime::local(2024, 2, 29)},
        {"across the year", OVDateTime::local(2024, 11, 30), "GF", 60, 5, OVDateTime::local(2025, 2, 5)},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PianoRate::dataScadenza(c.giorno, rule(c.tipo, c.giorni, c.fixDay)), c.expected);
    }
}
