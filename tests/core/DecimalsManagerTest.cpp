/*
 * Pins the texts, rounded values and number pictures that DecimalsManager's static functions give
 * for amounts, quantities, discounts, dates and addresses. How many decimals each kind of number
 * gets comes from a source function installed with setSource, so a test that needs other decimals
 * installs one first and the fixture clears it afterwards. With no source the defaults are 0, 3, 2
 * and 2, and the larger tables rely on them. Expected texts use Italian marks, with a dot between
 * thousands and a comma before the decimals.
 */
#include "core/DecimalsManager.h"
#include "core/ErrorReport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {
class DecimalsManagerTest : public ::testing::Test {
protected:
    // The source is static and outlives the fixture. Clearing it brings the defaults back and
    // drops lambdas that refer to locals of the finished test.
    void TearDown() override { DecimalsManager::setSource({}); }

    // The arguments follow the field order of Decimals: the first drives the DQ functions, the
    // second DU, the third DL and the fourth DG. They are captured by value because the source is
    // called after this helper has returned.
    static void useDecimals(int quantita, int prezziNetti, int prezziLordi, int totali) {
        DecimalsManager::setSource([=] {
            return std::optional(DecimalsManager::Decimals{quantita, prezziNetti, prezziLordi, totali});
        });
    }
};
} // namespace

TEST_F(DecimalsManagerTest, DefaultsWithoutParameters) {
    EXPECT_EQ(DecimalsManager::v_DQ(), 0);
    EXPECT_EQ(DecimalsManager::v_DU(), 3);
    EXPECT_EQ(DecimalsManager::v_DL(), 2);
    EXPECT_EQ(DecimalsManager::v_DG(), 2);
    EXPECT_EQ(DecimalsManager::fmtDQ(2.6), "3");
    DecimalsManager::setSource([] { return std::optional<DecimalsManager::Decimals>(); });
    EXPECT_EQ(DecimalsManager::v_DU(), 3) << "a source without parameters gives the defaults too";
}

TEST_F(DecimalsManagerTest, DecimalsAreReadAtEachCall) {
    // The source below captures this variable by reference, so a new value must show at the next
    // call without another setSource. A count remembered from the first call would still give 1.23
    // after the change to 4.
    int totali = 2;
    DecimalsManager::setSource([&] { return std::optional(DecimalsManager::Decimals{0, 3, 2, totali}); });
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDG(1.23456), 1.23);
    totali = 4;
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDG(1.23456), 1.2346);
    EXPECT_EQ(DecimalsManager::fmtDG(1.5), "1,5000");
}

TEST_F(DecimalsManagerTest, RoundPerKind) {
    // Four different counts, so a function that reads the wrong field gives a visibly wrong
    // result.
    useDecimals(1, 4, 3, 0);
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDQ(2.25), 2.3);
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDU(1.00005), 1.0001);
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDL(2.0005), 2.001);
    // A tie goes towards plus infinity, not away from zero: -2.5 at 0 decimals becomes -2, where
    // std::round would give -3.
    EXPECT_DOUBLE_EQ(DecimalsManager::roundDG(-2.5), -2);
}

TEST_F(DecimalsManagerTest, Pictures) {
    // A picture has two halves split by a semicolon, the second for negative numbers. A 0 stands
    // for a digit that is shown even when it is zero, a # for one that may be left out.
    EXPECT_EQ(DecimalsManager::picDG(true), "€ ###,###,##0.00;€ -###,###,##0.00");
    EXPECT_EQ(DecimalsManager::picDQ(), "###,###,##0;-###,###,##0");
    // The suffix goes into both halves with its quotes, which mark it as literal text. With 0
    // decimals the flag for dynamic decimals has nothing to change.
    EXPECT_EQ(DecimalsManager::picDQ(true, "' pz'"), "###,###,##0' pz';-###,###,##0' pz'");
    // The argument is the number of fixed decimals, and optional ones fill up to five: 3 gives
    // 000##. From a count above five, such as 7, no optional digit follows.
    EXPECT_EQ(DecimalsManager::picDV(3), "€ ###,###,##0.000##;€ -###,###,##0.000##");
    EXPECT_EQ(DecimalsManager::picDV(7), "€ ###,###,##0.0000000;€ -###,###,##0.0000000");
    EXPECT_EQ(DecimalsManager::picDPeso(), "###,###,##0.###;-###,###,##0.###");
    useDecimals(3, 3, 2, 2);
    // With three quantity decimals the flag turns the fixed .000 into the optional .###.
    EXPECT_EQ(DecimalsManager::picDQ(true), "###,###,##0.###;-###,###,##0.###");
}

// The flags differ by function: for fmtDG the second argument blanks an empty value and the third
// adds the euro sign, while for fmtDU the second adds the sign and the third blanks. The minus
// stands after the euro sign. Rounding comes before the sign and the grouping, so -0.004 shows as
// 0,00 and 999.999 carries over to 1.000,00.
TEST_F(DecimalsManagerTest, ItalianAmounts) {
    const struct {
        // Filled while the table is built, so all rows are formatted with the default decimals.
        // fmtDVN shows three to five decimals (1.2 gives 1,200 and 1.2345678 gives 1,23457), while
        // fmtPeso shows at most three and drops trailing zeros.
        QString actual;
        const char* expected;
    } cases[] = {
        {DecimalsManager::fmtDG(1234567.891), "1.234.567,89"},
        {DecimalsManager::fmtDG(1234567.891, false, true), "€ 1.234.567,89"},
        {DecimalsManager::fmtDG(-1234.5, false, true), "€ -1.234,50"},
        {DecimalsManager::fmtDG(-1234567890.5), "-1.234.567.890,50"},
        {DecimalsManager::fmtDG(0.004), "0,00"},
        {DecimalsManager::fmtDG(-0.004), "0,00"},
        {DecimalsManager::fmtDG(999.999), "1.000,00"},
        {DecimalsManager::fmtDG(std::nullopt), "0,00"},
        {DecimalsManager::fmtDG(0, true), ""},
        {DecimalsManager::fmtDG(std::numeric_limits<double>::quiet_NaN(), true), ""},
        {DecimalsManager::fmtDU(2.5), "2,500"},
        {DecimalsManager::fmtDU(2.5, true), "€ 2,500"},
        {DecimalsManager::fmtDU(0, true, true), ""},
        {DecimalsManager::fmtDL(12.345), "12,35"},
        {DecimalsManager::fmtDL(12.345, true), "€ 12,35"},
        {DecimalsManager::fmtDQ(1234), "1.234"},
        {DecimalsManager::fmtDQ(0, false, true), ""},
        {DecimalsManager::fmtDVN(1.23456), "€ 1,23456"},
        {DecimalsManager::fmtDVN(1.2), "€ 1,200"},
        {DecimalsManager::fmtDVN(1.2345678), "€ 1,23457"},
        {DecimalsManager::fmtDVL(1.2), "€ 1,20"},
        {DecimalsManager::fmtPeso(1.23449), "1,234"},
        {DecimalsManager::fmtPeso(2), "2"},
        {DecimalsManager::fmtDynamic(2.5, "' kg'"), "2,5 kg"},
        {DecimalsManager::fmtDynamic(-0.1256), "-0,126"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST_F(DecimalsManagerTest, NumbersThatAreNotFiniteShowEmptyAndAreReportedOnce) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    QStringList reports;
    ErrorReport::install({[&](const QString& message) { reports << message; }, {}});
    // Put back to its starting state before counting, so that what earlier tests formatted has no
    // say in the number of reports. The decimals are installed after this call, so they hold
    // whatever it clears.
    DecimalsManager::resetForTests();
    useDecimals(3, 3, 2, 2);
    // The texts are made here, while the report function is installed, and compared only after it
    // is removed. The last entry is not-a-number, which shows as empty too, although a missing
    // percentage shows as 0%.
    const QString shown[] = {
        DecimalsManager::fmtDQ(infinity, true),
        DecimalsManager::fmtDQ(-infinity),
        DecimalsManager::fmtDU(infinity, true),
        DecimalsManager::fmtDL(-infinity),
        DecimalsManager::fmtDG(infinity, true, true),
        DecimalsManager::fmtDVN(infinity),
        DecimalsManager::fmtDVL(-infinity),
        DecimalsManager::fmtPeso(infinity),
        DecimalsManager::fmtDynamic(infinity, "' kg'"),
        DecimalsManager::fmtPercentuale(infinity),
        DecimalsManager::fmtPercentuale(std::numeric_limits<double>::quiet_NaN()),
    };
    // The installed function writes to the local list, so it must be gone before the list is.
    ErrorReport::uninstall();
    for (const QString& text : shown)
        EXPECT_EQ(text, "");
    // Many values were formatted by several functions, yet one report comes in all: the limit is
    // shared, not kept per function.
    EXPECT_EQ(reports.size(), 1) << reports.join('\n').toStdString();
    // Discounts are limited to the range -100 to 100 before they are formatted, so an infinite one
    // still has a text.
    EXPECT_EQ(DecimalsManager::fmtSconti(infinity), "100%");
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(-infinity), "-100%");
}

TEST_F(DecimalsManagerTest, QuantitiesWithDynamicDecimals) {
    useDecimals(3, 3, 2, 2);
    EXPECT_EQ(DecimalsManager::fmtDQ(1.5, true), "1,5");
    EXPECT_EQ(DecimalsManager::fmtDQ(1.5), "1,500");
    // The quotes around the suffix only mark literal text and do not appear. For a whole number
    // the decimal comma goes away together with the zeros.
    EXPECT_EQ(DecimalsManager::fmtDQ(2, true, false, "' pz'"), "2 pz");
    EXPECT_EQ(DecimalsManager::fmtDQ(1.23456, true), "1,235");
}

TEST_F(DecimalsManagerTest, Percentages) {
    EXPECT_EQ(DecimalsManager::fmtPercentuale(12.5), "12,5%");
    EXPECT_EQ(DecimalsManager::fmtPercentuale(0), "0%");
    EXPECT_EQ(DecimalsManager::fmtPercentuale(std::nullopt), "0%");
    EXPECT_EQ(DecimalsManager::fmtPercentuale(-7.25), "-7,25%");
    // At most two decimals are shown and trailing zeros are dropped, so 12.3456 gives 12,35 while
    // 12.5 stays 12,5.
    EXPECT_EQ(DecimalsManager::fmtPercentuale(12.3456), "12,35%");
    // The second argument replaces the percent sign, and an empty one leaves the bare number.
    EXPECT_EQ(DecimalsManager::fmtPercentuale(1250.5, ""), "1.250,5");
}

// The discounts are read in order up to the first empty one, so 10, 0, 2 shows only 10%, and an
// empty first one gives no text. A single discount carries the percent sign, while a chain is
// joined by plus signs without it. A discount of exactly 100 in the third place means a gift even
// behind a gap, whereas 150 is cut to 100%.
TEST_F(DecimalsManagerTest, Discounts) {
    const struct {
        std::optional<double> s1, s2, s3;
        // Chooses the short gift text, Om. instead of Omaggio.
        bool forPrint;
        const char* expected;
    } cases[] = {
        {10, 0, 0, false, "10%"},
        {12.5, 0, 0, false, "12,5%"},
        {10, 5, 0, false, "10+5"},
        {10, 5, 2, false, "10+5+2"},
        {10, 0, 2, false, "10%"},
        {0, 5, 0, false, ""},
        {std::nullopt, 5, 5, false, ""},
        {10, 0, 100, false, "Omaggio"},
        {100, 0, 0, true, "Om."},
        {150, 0, 0, false, "100%"},
        {-150, 0, 0, false, "-100%"},
        {33.333, 0, 0, false, "33,33%"},
        {10, std::nullopt, 3, false, "10%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalsManager::fmtSconti(c.s1, c.s2, c.s3, c.forPrint), c.expected) << c.expected;
}

TEST_F(DecimalsManagerTest, FooterDiscount) {
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(2.5), "2,5%");
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(-300), "-100%");
    // The footer discount keeps up to five decimals, where fmtSconti shows 33.333 with two.
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(12.123456), "12,12346%");
    // Zero and missing give no text here, unlike fmtPercentuale, which shows 0%.
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(0), "");
    EXPECT_EQ(DecimalsManager::fmtScontoPiede(std::nullopt), "");
}

TEST_F(DecimalsManagerTest, IntegersAndDates) {
    EXPECT_EQ(DecimalsManager::fmtInt(0), "");
    // Plain integers get no dots between thousands.
    EXPECT_EQ(DecimalsManager::fmtInt(1234567), "1234567");
    EXPECT_EQ(DecimalsManager::fmtInt(-5), "-5");
    // The 59 seconds show that the time is cut to the minute, not rounded up to 09:06.
    const OVDateTime morning = OVDateTime::local(2024, 5, 6, 9, 5, 59);
    EXPECT_EQ(DecimalsManager::fmtDate(morning), "06/05/2024");
    EXPECT_EQ(DecimalsManager::fmtDateTime(morning), "06/05/2024 09:05");
    // A UTC value is shown with its own clock reading. A change to a local zone east of Greenwich
    // would move this one into the next year.
    EXPECT_EQ(DecimalsManager::fmtDateTime(OVDateTime::utc(2024, 12, 31, 23, 59)), "31/12/2024 23:59");
    EXPECT_EQ(DecimalsManager::fmtDateTimeEx(morning), "06/05/2024 09:05");
    // A time of exactly midnight is taken as a date alone, and the time part is left out.
    EXPECT_EQ(DecimalsManager::fmtDateTimeEx(OVDateTime::local(2024, 5, 6)), "06/05/2024");
    for (const auto& format :
         {DecimalsManager::fmtDate, DecimalsManager::fmtDateTime, DecimalsManager::fmtDateTimeEx})
        EXPECT_EQ(format(std::nullopt), "");
}

TEST_F(DecimalsManagerTest, Addresses) {
    // A null string, as opposed to the empty ones in the table. Both count as a part that is not
    // there.
    const QString none;
    // Each part is trimmed before joining. The dash follows the postal code, so it goes away with
    // the code, and the province appears only beside a town. With forGeo the dash and the brackets
    // are left out and a space closes the text, which is part of the comparison.
    const struct {
        QString street, cap, town, province;
        bool twoLines, forGeo;
        const char* expected;
    } cases[] = {
        {"Via Roma 1", "40100", "Bologna", "BO", false, false, "Via Roma 1 40100 - Bologna (BO)"},
        {"Via Roma 1", "40100", "Bologna", "BO", false, true, "Via Roma 1 40100 Bologna BO "},
        {"Via Roma 1  ", " 40100 ", " Bologna ", " BO ", true, false, "Via Roma 1\n40100 - Bologna (BO)"},
        {none, "40100", "Bologna", none, false, false, "40100 - Bologna"},
        {"Via Roma 1", none, "Bologna", "", false, false, "Via Roma 1 Bologna"},
        {"Via Roma 1", "40100", " ", "BO", false, false, "Via Roma 1 40100 - "},
        {"", "", "", "", false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalsManager::fmtIndirizzo(c.street, c.cap, c.town, c.province, c.twoLines, c.forGeo),
                  c.expected);
    }
    EXPECT_EQ(DecimalsManager::fmtComune("Bologna ", " BO"), "Bologna (BO)");
    EXPECT_EQ(DecimalsManager::fmtComune("Bologna", "  "), "Bologna");
    // Unlike fmtIndirizzo, this keeps the province without a town, with the space before the
    // bracket.
    EXPECT_EQ(DecimalsManager::fmtComune(none, "BO"), " (BO)");
}
