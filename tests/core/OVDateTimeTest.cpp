/*
 * Checks how a date-time value is built, compared, moved between local time and UTC, and read from
 * text. The fixture holds the time zone at Europe/Rome, because the expected local hours depend on
 * its offsets of +1 in winter and +2 in summer. Equality covers both the instant and the zone
 * flag, so comparing a result with a local() or utc() value checks the two together. The two
 * tables at the end set a tolerant reading, which carries fields over, against an exact one, which
 * refuses them.
 */
#include "core/OVDateTime.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace {
class OVDateTimeTest : public ::testing::Test {
protected:
    ScopedTimeZone rome{"Europe/Rome"};
};

// Used in failure messages: an empty result reads "none", and the zone kind is spelled out because
// two values may differ in that alone. Padding to three digits makes 4 ms and 7 µs read as
// .004007.
std::string describe(const std::optional<OVDateTime>& value) {
    if (!value)
        return "none";
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7%8 %9")
        .arg(value->year())
        .arg(value->month())
        .arg(value->day())
        .arg(value->hour())
        .arg(value->minute())
        .arg(value->second())
        .arg(value->millisecond(), 3, 10, QLatin1Char('0'))
        .arg(value->microsecond(), 3, 10, QLatin1Char('0'))
        .arg(value->isUtc() ? "UTC" : "local")
        .toStdString();
}
} // namespace

TEST_F(OVDateTimeTest, FieldsOutOfRangeRollOver) {
    EXPECT_EQ(OVDateTime::local(2024, 4, 31), OVDateTime::local(2024, 5, 1));
    EXPECT_EQ(OVDateTime::local(2024, 13, 1), OVDateTime::local(2025, 1, 1));
    EXPECT_EQ(OVDateTime::local(2023, 2, 29), OVDateTime::local(2023, 3, 1));
    EXPECT_EQ(OVDateTime::local(2024, 3, 0), OVDateTime::local(2024, 2, 29));
    // Minute 60 carries into the hour and hour 24 into the day, which gives 01:00 on 2 January.
    EXPECT_EQ(OVDateTime::utc(2024, 1, 1, 24, 60), OVDateTime::utc(2024, 1, 2, 1, 0));
    EXPECT_EQ(OVDateTime::utc(2024, 0, 1), OVDateTime::utc(2023, 12, 1));
    EXPECT_EQ(OVDateTime::utc(2024, 1, 1, 0, 0, 0, 0, 1000000), OVDateTime::utc(2024, 1, 1, 0, 0, 1));
}

TEST_F(OVDateTimeTest, EqualOnlyWithTheSameInstantAndZoneFlag) {
    const OVDateTime local = OVDateTime::local(2024, 5, 6, 10, 20, 30);
    const OVDateTime utc = OVDateTime::utc(2024, 5, 6, 8, 20, 30);
    EXPECT_EQ(local.microsecondsSinceEpoch(), utc.microsecondsSinceEpoch());
    EXPECT_NE(local, utc);
    EXPECT_EQ(local.toUtc(), utc);
    EXPECT_EQ(utc.toLocal(), local);
    // Order and equality disagree here: neither value is less than the other, yet they are not
    // equal. Code that sorts or searches by order takes them as equivalent.
    EXPECT_TRUE((local <=> utc) == 0) << "ordering looks at the instant";
    EXPECT_LT(utc, local.addMicroseconds(1));
}

TEST_F(OVDateTimeTest, FieldsAreReadInTheZoneHeld) {
    // 23:30 UTC in January is 00:30 on the next day in Rome, so day and hour change while the
    // fraction of the second stays.
    const OVDateTime utc = OVDateTime::utc(2024, 1, 15, 23, 30, 0, 250, 7);
    const OVDateTime local = utc.toLocal();
    EXPECT_EQ(local.day(), 16);
    EXPECT_EQ(local.hour(), 0);
    EXPECT_EQ(local.millisecond(), 250);
    EXPECT_EQ(local.microsecond(), 7);
    EXPECT_EQ(OVDateTime::utc(2024, 7, 1, 12).toLocal().hour(), 14) << "summer time";
}

TEST_F(OVDateTimeTest, WeekdayRunsFromMondayToSunday) {
    EXPECT_EQ(OVDateTime::local(2024, 5, 6).weekday(), 1);
    EXPECT_EQ(OVDateTime::local(2024, 5, 12).weekday(), 7);
    EXPECT_EQ(OVDateTime::utc(1970, 1, 1).weekday(), 4);
    EXPECT_EQ(OVDateTime::utc(1899, 12, 30).weekday(), 6);
}

TEST_F(OVDateTimeTest, YearZeroExists) {
    const OVDateTime value = OVDateTime::local(0, 1, 1);
    EXPECT_EQ(value.year(), 0);
    EXPECT_EQ(OVDateTime::utc(0, 3, 1).addSeconds(-86400).day(), 29) << "year 0 is a leap year";
    // One second before year 1 lies in year 0, whereas QDate steps from year 1 to year -1.
    EXPECT_EQ(OVDateTime::utc(1, 1, 1).addSeconds(-1).year(), 0);
}

TEST_F(OVDateTimeTest, WallTimeSkippedBySpringForwardMovesAhead) {
    // Rome's clocks went from 02:00 to 03:00 that night, so 02:30 did not exist. Taken with the
    // earlier offset of +1 it is 01:30 UTC, which shows as 03:30.
    const OVDateTime skipped = OVDateTime::local(2024, 3, 31, 2, 30);
    EXPECT_EQ(skipped.hour(), 3);
    EXPECT_EQ(skipped.minute(), 30);
    EXPECT_EQ(OVDateTime::local(2024, 10, 27, 12).hour(), 12);
}

TEST_F(OVDateTimeTest, QDateTimeRoundTripKeepsTheZoneKind) {
    // No microseconds here: QDateTime holds whole milliseconds, so the round trip would lose them.
    const OVDateTime local = OVDateTime::local(2024, 5, 6, 10, 20, 30, 456);
    EXPECT_EQ(OVDateTime::fromQDateTime(local.toQDateTime()), local);
    EXPECT_EQ(OVDateTime::fromQDateTime(local.toUtc().toQDateTime()), local.toUtc());
    EXPECT_EQ(local.toQDateTime().time(), QTime(10, 20, 30, 456));
}

TEST_F(OVDateTimeTest, OutOfRangeIsRefused) {
    EXPECT_THROW(OVDateTime::utc(300000), std::out_of_range);
    EXPECT_EQ(OVDateTime::tryParse("+300000-01-01"), std::nullopt);
}

TEST_F(OVDateTimeTest, Parse) {
    // Text without a zone gives a local value; a Z or an offset gives a UTC one, so 10:20:30-0130
    // becomes 11:50:30 UTC. Digits after the sixth decimal are cut, not rounded: .123456789 keeps
    // 456 µs.
    const struct {
        const char* text;
        // Years 1 to 9999 are accepted, judged on the result: 9999-13-01 rolls into year 10000,
        // and 23:00 at -05:00 on the last day is 04:00 UTC in that year, so both give none.
        std::optional<OVDateTime> expected;
    } cases[] = {
        {"2024-05-06", OVDateTime::local(2024, 5, 6)},
        {"20240506", OVDateTime::local(2024, 5, 6)},
        {"2024-05-06 10:20:30", OVDateTime::local(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06T10:20:30", OVDateTime::local(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06T1020", OVDateTime::local(2024, 5, 6, 10, 20)},
        {"2024-05-06T10", OVDateTime::local(2024, 5, 6, 10)},
        {"2024-05-06T10:20:30Z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06T10:20:30z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06 10:20:30 Z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06T10:20:30+02:00", OVDateTime::utc(2024, 5, 6, 8, 20, 30)},
        {"2024-05-06T10:20:30-0130", OVDateTime::utc(2024, 5, 6, 11, 50, 30)},
        {"2024-05-06T10:20:30+02", OVDateTime::utc(2024, 5, 6, 8, 20, 30)},
        {"2024-05-06T10:20:30.123456789", OVDateTime::local(2024, 5, 6, 10, 20, 30, 123, 456)},
        {"2024-05-06T10:20:30,5", OVDateTime::local(2024, 5, 6, 10, 20, 30, 500)},
        {"2024-05-06T10:20:30.000Z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"+002024-05-06", OVDateTime::local(2024, 5, 6)},
        {"0001-01-01", OVDateTime::local(1, 1, 1)},
        {"9999-12-31T23:59:59", OVDateTime::local(9999, 12, 31, 23, 59, 59)},
        {"-0001-12-31", std::nullopt},
        {"0000-12-31", std::nullopt},
        {"+010000-01-01", std::nullopt},
        {"9999-13-01", std::nullopt},
        {"9999-12-31T23:00:00-05:00", std::nullopt},
        {"2024-13-01", OVDateTime::local(2025, 1, 1)},
        {"2024-05-06Z", std::nullopt},
        {"2024-5-6", std::nullopt},
        {"24-05-06", std::nullopt},
        {"2024-05-06T", std::nullopt},
        {"2024-05-06T10:20:30 +", std::nullopt},
        {"2024-05-06x", std::nullopt},
        {"", std::nullopt},
        {"domani", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = OVDateTime::tryParse(c.text);
        EXPECT_EQ(parsed, c.expected) << c.text << " gave " << describe(parsed);
    }
}

TEST_F(OVDateTimeTest, AnExactReadingRefusesFieldsThatRollOverWhereTheTolerantOneCarriesThem) {
    // 1900 is no leap year but 2000 is, hence the different answers for 29 February. An offset may
    // still change the date: 00:30 at -23:59 is 00:29 UTC on 1 March. The offset's own hours and
    // minutes must be in range too.
    const struct {
        const char* text;
        std::optional<OVDateTime> expected;
    } cases[] = {
        {"2024-02-29", OVDateTime::local(2024, 2, 29)},
        {"2000-02-29 12:00:00", OVDateTime::local(2000, 2, 29, 12)},
        {"1900-02-29", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-01-00", std::nullopt},
        {"2026-06-31", std::nullopt},
        {"2026-12-31T23:59:59.999", OVDateTime::local(2026, 12, 31, 23, 59, 59, 999)},
        {"2026-02-28T24:00:00Z", std::nullopt},
        // The zone moves the instant, not a field of the text.
        {"2026-02-28T00:30:00+02:00", OVDateTime::utc(2026, 2, 27, 22, 30)},
        {"2026-02-28T00:30:00-23:59", OVDateTime::utc(2026, 3, 1, 0, 29)},
        {"2026-02-28T00:30:00+25:00", std::nullopt},
        {"2026-02-28T00:30:00+01:75", std::nullopt},
        {"domani", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = OVDateTime::tryParseExact(c.text);
        EXPECT_EQ(parsed, c.expected) << c.text << " gave " << describe(parsed);
    }
    EXPECT_EQ(OVDateTime::tryParse("1900-02-29"), OVDateTime::local(1900, 3, 1));
}
