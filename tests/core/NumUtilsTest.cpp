/*
 * Pins the arithmetic for prices: rounding, truncation, discounts, VAT, margins and the plain text
 * of reals. Rounding has its own rule for ties and never gives a negative zero, and the other
 * calculations take an optional number of decimals that applies it to their result. Infinite
 * values and overflow pass through as infinity, while a missing rate or discount changes nothing.
 * The tables fix the results at the limits, where a small change in the formula would show first.
 */
#include "core/NumUtils.h"
#include "core/IntUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST(NumUtils, RoundingRule) {
    // Ties go towards plus infinity, so 0.5 gives 1 and -0.5 gives 0. Decimals that a double
    // stores slightly too low, such as 2.675, still round as written. A negative count rounds left
    // of the comma: 1250 at -2 gives 1300.
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {0.5, 0, 1},
        {-0.5, 0, 0},
        {-2.5, 0, -2},
        {1.5, 0, 2},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.12},
        {-1.15, 1, -1.1},
        {1.15, 1, 1.2},
        {0, 3, 0},
        {notANumber, 2, 0},
        {1.2345678, 3, 1.235},
        {1.23456789, 8, 1.23456789},
        {0.1 + 0.2, 2, 0.3},
        {1234.5, -2, 1200},
        {1250, -2, 1300},
        {-1234.5678, 2, -1234.57},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NumUtils::round(c.value, c.decimals), c.expected) << c.value << " at " << c.decimals;
}

// The scales are read from a table: every result must stay bit for bit what scaling by pow() gave.
TEST(NumUtils, RoundingGivesTheSameBitsAsScalingByPow) {
    // Rounds ties away from zero, and turns a negative zero into a plain one.
    const auto halfAway = [](double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(value * scale);
        return rounded == 0 ? 0.0 : rounded / scale;
    };
    for (int decimals = 0; decimals <= 16; ++decimals) {
        for (int i = 1; i < 4000; ++i) {
            // Odd steps give positive and even steps negative values, from about 0.24 up to about
            // 1500 in size.
            const double value = (i % 2 ? 1 : -1) * (i * 0.73 + i * i * 1.0e-4) / 3.0;
            // The expected rule has two steps. Rounding to at least six decimals first lifts 2.675
            // from just below the tie onto it, and adding 1e-15 then moves ties upwards: 2.675
            // goes up to 2.68, while -2.5 becomes -2.499999999999999 and gives -2.
            const double expected = halfAway(halfAway(value, std::max(6, decimals)) + 1e-15, decimals);
            // Compared exactly, because EXPECT_DOUBLE_EQ would let results pass that differ in
            // their last bits. The assertion stops at the first mismatch instead of printing
            // thousands.
            ASSERT_EQ(NumUtils::round(value, decimals), expected) << value << " at " << decimals;
            ASSERT_EQ(NumUtils::truncateDecimals(value, decimals),
                      std::trunc(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals))
                << value << " at " << decimals;
        }
    }
}

TEST(NumUtils, RoundingNeverGivesNegativeZero) {
    // The sign bit is tested because -0.0 == 0.0 holds. Only -0.004 is rounded at two decimals,
    // the others at none.
    for (const double value : {-0.0, -0.4, -0.0000001, -0.004})
        EXPECT_FALSE(std::signbit(NumUtils::round(value, value == -0.004 ? 2 : 0))) << value;
    EXPECT_FALSE(std::signbit(NumUtils::truncateDecimals(-0.004, 2)));
}

TEST(NumUtils, InfiniteValuesHaveNoDigitsToRoundAndStayInfinite) {
    EXPECT_EQ(NumUtils::round(infinity, 2), infinity);
    EXPECT_EQ(NumUtils::round(-infinity, 0), -infinity);
    EXPECT_EQ(NumUtils::truncateDecimals(-infinity, 2), -infinity);
}

// A downloaded price can be infinite, or so large that a surcharge overflows it.
TEST(NumUtils, DiscountsOfValuesThatAreNotFiniteStayNotFinite) {
    // Just below the largest double of about 1.797e308. The discount of -50 in the table makes it
    // 2.55e308, which overflows, while 10 percent off stays finite and comes back unrounded, since
    // scaling it for two decimals would overflow.
    constexpr double huge = 1.7e308;
    const struct {
        double actual;
        double expected;
    } cases[] = {
        {NumUtils::sconta(10, infinity, 2), infinity},
        {NumUtils::sconta(std::nullopt, -infinity, 5), -infinity},
        {NumUtils::scontaEx({10, 5, 2}, infinity, 5), infinity},
        {NumUtils::scontaEx({-50}, huge, 2), infinity},
        {NumUtils::scontaEx({-50}, -huge), -infinity},
        {NumUtils::sconta(10, huge, 2), huge * (1 - 10.0 / 100)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // With no number of decimals given, nothing is rounded and not-a-number passes through.
    EXPECT_TRUE(std::isnan(NumUtils::sconta(10, notANumber)));
    EXPECT_EQ(NumUtils::sconta(10, notANumber, 2), 0) << "rounding takes not-a-number to 0, as ever";
}

TEST(NumUtils, TruncateDecimals) {
    EXPECT_DOUBLE_EQ(NumUtils::truncateDecimals(2.679, 2), 2.67);
    // Cut towards zero, so the negative value moves up and not down to -2.68.
    EXPECT_DOUBLE_EQ(NumUtils::truncateDecimals(-2.679, 2), -2.67);
    EXPECT_DOUBLE_EQ(NumUtils::truncateDecimals(9.99, 0), 9);
}

TEST(NumUtils, EmptinessOfReals) {
    EXPECT_FALSE(NumUtils::isNotEmpty(std::nullopt));
    EXPECT_FALSE(NumUtils::isNotEmpty(0.0));
    // Not-a-number counts as empty, like null and zero, so ifEmpty replaces it too.
    EXPECT_FALSE(NumUtils::isNotEmpty(notANumber));
    EXPECT_TRUE(NumUtils::isNotEmpty(-0.01));
    EXPECT_EQ(NumUtils::ifEmpty(notANumber, 4), 4);
    EXPECT_EQ(NumUtils::ifEmpty(std::nullopt, 4), 4);
    EXPECT_EQ(NumUtils::ifEmpty(2.5, 4), 2.5);
}

TEST(NumUtils, Discounts) {
    EXPECT_DOUBLE_EQ(NumUtils::sconta(10, 100), 90);
    EXPECT_DOUBLE_EQ(NumUtils::sconta(std::nullopt, 100), 100);
    EXPECT_DOUBLE_EQ(NumUtils::sconta(notANumber, 100), 100);
    EXPECT_DOUBLE_EQ(NumUtils::sconta(33, 10, 2), 6.7);
    EXPECT_DOUBLE_EQ(NumUtils::sconta(33.333, 10), 10 * (1 - 0.33333));
    // Discounts apply one after the other and a missing one is skipped: 100 * 0.9 * 0.95 = 85.5,
    // not the 85 that a sum of 15 percent would give.
    EXPECT_DOUBLE_EQ(NumUtils::scontaEx({10, std::nullopt, 5}, 100), 85.5);
    EXPECT_DOUBLE_EQ(NumUtils::scontaEx({10, std::nullopt, 5}, 100, 2), 85.5);
    EXPECT_DOUBLE_EQ(NumUtils::scontaEx({10, 10, 10}, 10, 3), 7.29);
    EXPECT_DOUBLE_EQ(NumUtils::scontaEx({}, 12.345), 12.345);
    EXPECT_DOUBLE_EQ(NumUtils::scontaEx({-10}, 100), 110) << "a negative discount is a surcharge";
}

TEST(NumUtils, Vat) {
    EXPECT_DOUBLE_EQ(NumUtils::imposta(22, 100), 22);
    EXPECT_DOUBLE_EQ(NumUtils::imponibile(22, 122), 100);
    // The net amount is rounded to five decimals even when no number is given: 10 / 1.22 =
    // 8.196721... gives 8.19672.
    EXPECT_DOUBLE_EQ(NumUtils::imponibile(22, 10), 8.19672);
    EXPECT_DOUBLE_EQ(NumUtils::imposta(10, 8.19), 0.819);
    EXPECT_DOUBLE_EQ(NumUtils::imposta(std::nullopt, 50), 0);
    EXPECT_DOUBLE_EQ(NumUtils::scorporaIVA(std::nullopt, 50), 50);
    EXPECT_DOUBLE_EQ(NumUtils::scorporaIVA(22, 10, 2), 8.2);
    // The way back from the rounded net: 8.19672 * 1.22 = 9.9999984, which two decimals bring to
    // 10 again.
    EXPECT_DOUBLE_EQ(NumUtils::incorporaIVA(22, 8.19672, 2), 10);
    EXPECT_DOUBLE_EQ(NumUtils::incorporaIVA(4, 1.255), 1.3052);
}

TEST(NumUtils, VatOfAmountsTooLargeForARealGivesInfinityInsteadOfFailing) {
    constexpr double huge = 1.7e308; // finite, but 122 % of it is not
    EXPECT_EQ(NumUtils::imposta(22, huge), infinity);
    EXPECT_EQ(NumUtils::imposta(22, -huge), -infinity);
    EXPECT_EQ(NumUtils::incorporaIVA(22, huge), infinity);
    EXPECT_EQ(NumUtils::incorporaIVA(22, -huge, 2), -infinity);
    // A rate of -100 makes the divisor 1 + rate / 100 zero, and the division gives infinity.
    EXPECT_EQ(NumUtils::imponibile(-100, 10), infinity);
    EXPECT_EQ(NumUtils::scorporaIVA(-100, 10, 2), infinity);
    EXPECT_DOUBLE_EQ(NumUtils::incorporaIVA(0, huge), huge);
}

TEST(NumUtils, RoundingAValueTooLargeToScaleKeepsIt) {
    // Scaling by 10 to the 6th would overflow, so the value comes back as it is instead of as
    // infinity.
    EXPECT_EQ(NumUtils::round(1.7e308, 6), 1.7e308);
    EXPECT_EQ(NumUtils::round(-1e305, 5), -1e305);
}

TEST(NumUtils, MarginAndMarkup) {
    // Both are the gain in percent, the margin of the price and the markup of the cost: 100
    // against 80 gives 20 / 100 = 20 and 20 / 80 = 25. The margin is limited to -100 and 100, so
    // 50 against 200 gives -100 and not -300. The markup is limited to 9999.99999 either way,
    // which also stands in when only one of the two amounts is zero. When both are empty, both
    // results are 0.
    const struct {
        std::optional<double> price;
        double cost;
        double margin;
        double markup;
    } cases[] = {
        {0, 0, 0, 0},
        {std::nullopt, notANumber, 0, 0},
        {100, 0, 100, 9999.99999},
        {0, 80, -100, -9999.99999},
        {std::nullopt, 80, -100, -9999.99999},
        {100, 80, 20, 25},
        {50, 200, -100, -75},
        {3, 2, 33.33333, 50},
        {1, 0.00001, 99.999, 9999.99999},
        {-10, 5, 100, -300},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(NumUtils::margineDaValori(c.price, c.cost), c.margin)
            << c.price.value_or(-1) << "/" << c.cost;
        EXPECT_DOUBLE_EQ(NumUtils::ricaricoDaValori(c.price, c.cost), c.markup)
            << c.price.value_or(-1) << "/" << c.cost;
    }
}

TEST(NumUtils, BinaryTextToCharacter) {
    // 1011 is 8 + 2 + 1 = 11, and in the next case 1000001 is 65, the code of A. Leading zeros do
    // not matter.
    EXPECT_EQ(NumUtils::fromBinaryToASCII("1011"), QString(QChar(11)));
    EXPECT_EQ(NumUtils::fromBinaryToASCII("1000001"), "A");
    EXPECT_EQ(NumUtils::fromBinaryToASCII("00011011"), QString(QChar(27)));
    // Only the digits 0 and 1 are accepted, with no spaces or prefix, and an empty text or an
    // overlong number is refused as well.
    for (const char* bad : {"", "12", "10 1", "0b101", "1111111111111111111111111"})
        EXPECT_THROW(NumUtils::fromBinaryToASCII(bad), std::invalid_argument) << bad;
}

TEST(NumUtils, ShortestTextWithoutZeroDecimals) {
    // Shows the fewest digits that still identify the double, which is why 0.1 + 0.2 keeps its
    // long tail. Exponents begin at 1e21 and below 0.000001, so 1e20 is written out in full. There
    // are no dots between thousands, and not-a-number shows as 0.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {10.0, "10"},
        {0.25, "0,25"},
        {2.50, "2,5"},
        {-3.75, "-3,75"},
        {0.0, "0"},
        {notANumber, "0"},
        {0.1 + 0.2, "0,30000000000000004"},
        {123456789012.0, "123456789012"},
        {1e-7, "1e-7"},
        {1.5e-10, "1,5e-10"},
        {1e21, "1e+21"},
        {0.000001, "0,000001"},
        {1e20, "100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumUtils::toStringWithoutZeroDecimals(c.value), c.expected) << c.value;
}

TEST(IntUtils, EmptinessOfIntegers) {
    EXPECT_TRUE(IntUtils::isEmpty(std::nullopt));
    EXPECT_TRUE(IntUtils::isEmpty(0));
    // Only null and zero are empty, so a negative number counts as a value.
    EXPECT_TRUE(IntUtils::isNotEmpty(-1));
    EXPECT_EQ(IntUtils::ifEmpty(0, 7), 7);
    EXPECT_EQ(IntUtils::ifEmpty(3, 7), 3);
}
