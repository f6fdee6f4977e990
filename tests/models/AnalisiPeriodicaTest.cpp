/*
 * Checks how a line of the periodic analysis is read from JSON and how its margin and markup
 * follow from sales and cost. Absent keys give empty text or zero, while a value of the wrong kind
 * throws, so a caller must be ready for JsonTypeError.
 */
#include "models/AnalisiPeriodica.h"

#include "core/JsonTypeError.h"

#include <gtest/gtest.h>

TEST(AnalisiPeriodica, ReadsTheLine) {
    const AnalisiPeriodica line = AnalisiPeriodica::fromJson({{"code", "S01"},
                                                              {"description", "Sede centrale"},
                                                              {"venduto", 1500.5},
                                                              {"costo", 900},
                                                              {"count", 12},
                                                              {"ricavo", 600.5},
                                                              {"media", 125.04},
                                                              {"checkCosto", true}});

    EXPECT_EQ(line.description, "Sede centrale");
    EXPECT_EQ(line.venduto, 1500.5);
    EXPECT_EQ(line.costo, 900.0);
    EXPECT_EQ(line.count, 12);
    EXPECT_EQ(line.ricavo, 600.5);
    EXPECT_EQ(line.media, 125.04);
}

TEST(AnalisiPeriodica, MissingValuesAreEmpty) {
    const AnalisiPeriodica line = AnalisiPeriodica::fromJson({});

    EXPECT_EQ(line.description, "");
    EXPECT_EQ(line.venduto, 0.0);
    EXPECT_EQ(line.count, 0);
    // Sales and cost are both zero here, and the percentages must come out as 0 rather than NaN,
    // which would fail the comparison.
    EXPECT_EQ(line.margine(), 0.0);
    EXPECT_EQ(line.ricarico(), 0.0);
}

TEST(AnalisiPeriodica, MarginAndMarkupComeFromSalesAndCost) {
    // Sales of 100 at a cost of 80 earn 20, which is 20% of sales and 25% of cost. A loss is
    // negative: -20 over 80 is -25%, over 100 is -20%. Without sales the results are fixed at -100
    // and -9999.99999.
    const struct {
        double venduto, costo, margine, ricarico;
    } cases[] = {{100, 80, 20, 25}, {0, 50, -100, -9999.99999}, {80, 100, -25, -20}};
    for (const auto& c : cases) {
        const AnalisiPeriodica line =
            AnalisiPeriodica::fromJson({{"venduto", c.venduto}, {"costo", c.costo}});
        EXPECT_DOUBLE_EQ(line.margine(), c.margine) << c.venduto << " / " << c.costo;
        EXPECT_DOUBLE_EQ(line.ricarico(), c.ricarico) << c.venduto << " / " << c.costo;
    }
}

TEST(AnalisiPeriodica, CountOfTheWrongKindFailsTheLine) {
    // A count must be a whole number: 1.5 is refused, not cut to 1.
    EXPECT_THROW(AnalisiPeriodica::fromJson({{"count", 1.5}}), JsonTypeError);
}
