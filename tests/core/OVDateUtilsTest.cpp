/*
 * Checks how dates are encoded for three targets and decoded again, along with the calendar
 * helpers around them. The API gets text with the UTC instant, the database gets text with the
 * fields as held, and the clone target gets the value itself inside a QVariant. Flags passed to
 * encode and decode choose the target, and the same flags must be used in both directions for a
 * value to read back. The expected hours rest on the Europe/Rome zone, and the tests on today's
 * date set the clock first.
 */
#include "core/OVDateUtils.h"
#include "ScopedTimeZone.h"
#include "core/Clock.h"
#include "core/DateExt.h"
#include "core/JsonTypeError.h"
#include "core/JsonUtils.h"

#include <gtest/gtest.h>

namespace {
class OVDateUtilsTest : public ::testing::Test {
protected:
    // Must stay above the sample: members are initialised in the order of declaration, and a local
    // value needs the zone to find its instant.
    ScopedTimeZone rome{"Europe/Rome"};
    // Milliseconds and microseconds are both non-zero, so a step that cuts them or fails to cut
    // them shows in the result.
    const OVDateTime sample = OVDateTime::local(2024, 5, 6, 10, 20, 30, 456, 789);
};

// Wraps the value itself rather than its text, the form that the clone target works with.
QVariant clone(const OVDateTime& value) {
    return QVariant::fromValue(value);
}
} // namespace

TEST_F(OVDateUtilsTest, ServerDatesAreReadLeniently) {
    // Midnight on 1899-12-30 without a zone stands for no date. With a Z, or one second later, the
    // same day is kept as a real date. A number such as 20240506 is not taken for text and gives
    // none.
    const struct {
        QVariant value;
        std::optional<OVDateTime> expected;
    } cases[] = {
        {"2024-05-06 10:20:30", OVDateTime::local(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06T10:20:30Z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06 10:20:30Z", OVDateTime::utc(2024, 5, 6, 10, 20, 30)},
        {"2024-05-06", OVDateTime::local(2024, 5, 6)},
        {"1899-12-30T00:00:00", std::nullopt},
        {"1899-12-30 00:00:00", std::nullopt},
        {"1899-12-30", std::nullopt},
        {"1899-12-30T00:00:00Z", OVDateTime::utc(1899, 12, 30)},
        {"1899-12-30T00:00:01", OVDateTime::local(1899, 12, 30, 0, 0, 1)},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"not a date", std::nullopt},
        {QVariant(), std::nullopt},
        {20240506, std::nullopt},
        {clone(OVDateTime::utc(2024, 1, 2)), OVDateTime::utc(2024, 1, 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonUtils::toDateTime(c.value), c.expected) << c.value.toString().toStdString();
}

TEST_F(OVDateUtilsTest, JsonTextIsTheUtcInstant) {
    EXPECT_EQ(JsonUtils::toJson(OVDateTime::local(2024, 5, 6, 10, 20, 30, 456)), "2024-05-06T08:20:30.456Z");
    // Three decimals are written when there are no microseconds and six when there are, so 4 ms
    // and 7 µs give .004007.
    EXPECT_EQ(JsonUtils::toJson(OVDateTime::utc(2024, 5, 6, 10, 20, 30, 4, 7)),
              "2024-05-06T10:20:30.004007Z");
    // A year past 9999 is written with a sign and six digits. The reading side stops at year 9999,
    // so such text does not come back as a date.
    EXPECT_EQ(JsonUtils::toJson(OVDateTime::utc(12345, 1, 1)), "+012345-01-01T00:00:00.000Z");
    EXPECT_TRUE(JsonUtils::toJson(std::nullopt).isNull());
}

TEST_F(OVDateUtilsTest, ApiEncodingCutsToSecondsOrSendsLocalMidnight) {
    EXPECT_EQ(OVDateUtils::encode(sample, true), "2024-05-06T08:20:30.000Z");
    // The last flag drops the time before the conversion: local midnight on 6 May is 22:00 UTC on
    // 5 May, so the text names the day before.
    EXPECT_EQ(OVDateUtils::encode(sample, true, false, true), "2024-05-05T22:00:00.000Z");
    EXPECT_EQ(OVDateUtils::encode(sample, true, true), "2024-05-06T08:20:30.000Z")
        << "forApi wins over forClone";
    // Text is parsed first, as local time when it has no zone, and then encoded like a value. Text
    // that can't be parsed and numbers give null instead of an error.
    EXPECT_EQ(OVDateUtils::encode(QVariant("2024-05-06 10:20:30"), true), "2024-05-06T08:20:30.000Z");
    EXPECT_TRUE(OVDateUtils::encode(std::nullopt, true).isNull());
    EXPECT_TRUE(OVDateUtils::encode(QVariant("garbage"), true).isNull());
    EXPECT_TRUE(OVDateUtils::encode(QVariant(12), true).isNull());
}

TEST_F(OVDateUtilsTest, DatabaseEncodingIsLocalWallClockText) {
    EXPECT_EQ(OVDateUtils::encode(sample, false), "2024-05-06 10:20:30");
    EXPECT_EQ(OVDateUtils::encode(sample, false, false, true), "2024-05-06");
    // The zone is not written. Read back, this text is 23:05 local time, two hours earlier than
    // the instant encoded here.
    EXPECT_EQ(OVDateUtils::encode(OVDateTime::utc(2024, 5, 6, 23, 5), false), "2024-05-06 23:05:00")
        << "the fields as held";
    EXPECT_TRUE(OVDateUtils::encode(std::nullopt, false).isNull());
    // toSql drops the time unless told otherwise, the opposite of encode's default.
    EXPECT_EQ(OVDateUtils::toSql(sample), "2024-05-06");
    EXPECT_EQ(OVDateUtils::toSql(sample, false), "2024-05-06 10:20:30");
    EXPECT_EQ(OVDateUtils::toSql(OVDateTime::local(987, 1, 2, 3, 4, 5), false), "0987-01-02 03:04:05");
    EXPECT_TRUE(OVDateUtils::toSql(std::nullopt).isNull());
}

TEST_F(OVDateUtilsTest, CloneEncodingKeepsTheValue) {
    EXPECT_EQ(OVDateUtils::encode(sample, false, true).value<OVDateTime>(), sample);
    // The flag that drops the time works for clones too, so a clone is not in every case the value
    // passed in.
    EXPECT_EQ(OVDateUtils::encode(sample, false, true, true).value<OVDateTime>(),
              OVDateTime::local(2024, 5, 6));
    EXPECT_TRUE(OVDateUtils::encode(std::nullopt, false, true).isNull());
}

TEST_F(OVDateUtilsTest, DecodePerTarget) {
    EXPECT_EQ(OVDateUtils::decode("2024-05-06T08:20:30.000Z", true), OVDateTime::utc(2024, 5, 6, 8, 20, 30));
    // The special meaning of 1899-12-30 belongs to the API target; the plain decode further down
    // keeps it as a date.
    EXPECT_EQ(OVDateUtils::decode("1899-12-30T00:00:00", true), std::nullopt);
    EXPECT_EQ(OVDateUtils::decode(clone(sample), false, true), sample);
    EXPECT_EQ(OVDateUtils::decode(QVariant(), false, true), std::nullopt);
    // For the clone target, text is an error even when it holds a good date, while an empty
    // QVariant is simply no date. A caller that mixes up the targets therefore gets an exception,
    // not a silent parse.
    EXPECT_THROW(OVDateUtils::decode("2024-05-06", false, true), JsonTypeError);
    EXPECT_EQ(OVDateUtils::decode("2024-05-06 10:20:30"), OVDateTime::local(2024, 5, 6, 10, 20, 30));
    EXPECT_EQ(OVDateUtils::decode("1899-12-30"), OVDateTime::local(1899, 12, 30)) << "only server dates";
    EXPECT_EQ(OVDateUtils::decode("06/05/2024"), std::nullopt);
    EXPECT_EQ(OVDateUtils::decode(20240506), std::nullopt);
}

TEST_F(OVDateUtilsTest, DatesOutsideYearsOneToNineThousandNineHundredNinetyNineAreReadAsNone) {
    // The first two are the ends of the range of instants, where moving to the local zone overflows.
    for (const char* text : {"-271821-04-20T00:00:00.000Z", "+275760-09-13T00:00:00.000Z", "-271821-04-20",
                             "+275760-09-13 00:00:00", "0000-06-01", "+010000-01-01T00:00:00Z"}) {
        // Both decode targets must return none here rather than throw. The texts come with and
        // without a zone, so the UTC and the local path are both tried.
        EXPECT_EQ(OVDateUtils::decode(text, true), std::nullopt) << text;
        EXPECT_EQ(OVDateUtils::decode(text), std::nullopt) << text;
        EXPECT_EQ(OVDateUtils::encode(QVariant(text), true), QVariant()) << text;
        EXPECT_EQ(OVDateUtils::encode(QVariant(text), false), QVariant()) << text;
    }
    // The two limits themselves are inside the range: the last second of 9999 and the first day of
    // year 1 are read.
    EXPECT_EQ(OVDateUtils::decode("9999-12-31T23:59:59", true), OVDateTime::local(9999, 12, 31, 23, 59, 59));
    EXPECT_EQ(OVDateUtils::decode("0001-01-01"), OVDateTime::local(1, 1, 1));
}

TEST_F(OVDateUtilsTest, EachEncodingReadsBack) {
    const auto viaApi = OVDateUtils::decode(OVDateUtils::encode(sample, true), true);
    // The API text loses the fraction of the second and comes back as UTC. The expected value
    // needs toUtc() because equality also compares the zone flag.
    EXPECT_EQ(viaApi, OVDateUtils::removeMilliseconds(sample)->toUtc());
    // The database text loses the fraction as well, but has no zone and so comes back as local.
    EXPECT_EQ(OVDateUtils::decode(OVDateUtils::encode(sample, false)),
              OVDateUtils::removeMilliseconds(sample));
    EXPECT_EQ(OVDateUtils::decode(OVDateUtils::encode(sample, false, true), false, true), sample);
}

TEST_F(OVDateUtilsTest, RemoveTimeAndMillisecondsGiveLocalValues) {
    // 23:30 UTC on 6 May is already 7 May in Rome. The day is read before the zone kind changes,
    // so the result stays on the 6th.
    EXPECT_EQ(OVDateUtils::removeTime(OVDateTime::utc(2024, 5, 6, 23, 30)), OVDateTime::local(2024, 5, 6))
        << "the UTC calendar day, held as local";
    EXPECT_EQ(OVDateUtils::removeMilliseconds(sample), OVDateTime::local(2024, 5, 6, 10, 20, 30));
    EXPECT_EQ(OVDateUtils::removeTime(std::nullopt), std::nullopt);
    EXPECT_EQ(OVDateUtils::removeMilliseconds(std::nullopt), std::nullopt);
}

TEST_F(OVDateUtilsTest, AddMonthCapsTheDay) {
    // A day that the target month lacks is cut to its last day, so 31 January plus one month is 29
    // February 2024. Negative counts cross years: 13 months back from January 2024 is December
    // 2022. Time of day and zone kind are kept.
    const struct {
        OVDateTime from;
        int count;
        OVDateTime expected;
    } cases[] = {
        {OVDateTime::local(2024, 1, 31), 1, OVDateTime::local(2024, 2, 29)},
        {OVDateTime::local(2023, 1, 31), 1, OVDateTime::local(2023, 2, 28)},
        {OVDateTime::local(2024, 3, 15), -3, OVDateTime::local(2023, 12, 15)},
        {OVDateTime::local(2024, 3, 15), 12, OVDateTime::local(2025, 3, 15)},
        {OVDateTime::local(2024, 1, 10), -1, OVDateTime::local(2023, 12, 10)},
        {OVDateTime::local(2024, 1, 10), -13, OVDateTime::local(2022, 12, 10)},
        {OVDateTime::local(2024, 11, 30, 8, 15), 3, OVDateTime::local(2025, 2, 28, 8, 15)},
        {OVDateTime::utc(2024, 5, 31, 23), 1, OVDateTime::utc(2024, 6, 30, 23)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OVDateUtils::addMonth(c.from, c.count), c.expected) << c.count;
}

TEST_F(OVDateUtilsTest, CalendarSteps) {
    // Unlike addMonth, addYear does not cap the day: 29 February 2024 plus one year rolls over to
    // 1 March 2025.
    EXPECT_EQ(OVDateUtils::addYear(OVDateTime::local(2024, 2, 29, 9), 1), OVDateTime::local(2025, 3, 1, 9));
    EXPECT_EQ(OVDateUtils::addYear(OVDateTime::local(2024, 2, 29), 4), OVDateTime::local(2028, 2, 29));
    // Without a count, addMinute adds five minutes.
    EXPECT_EQ(OVDateUtils::addMinute(OVDateTime::local(2024, 5, 6, 10)),
              OVDateTime::local(2024, 5, 6, 10, 5));
    EXPECT_EQ(OVDateUtils::addMinute(OVDateTime::utc(2024, 5, 6, 23, 58)), OVDateTime::utc(2024, 5, 7, 0, 3));
    const struct {
        int year, month, days;
    } lengths[] = {{1900, 2, 28}, {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28}, {2024, 4, 30}, {2024, 12, 31}};
    for (const auto& l : lengths)
        EXPECT_EQ(OVDateUtils::daysInMonth(l.year, l.month), l.days) << l.year << "-" << l.month;
}

TEST_F(OVDateUtilsTest, AddDaysKeepsTheWallClockAcrossDaylightSaving) {
    const OVDateTime before = OVDateTime::local(2024, 3, 30, 10);
    const OVDateTime after = DateExt::addDays(before, 1);
    EXPECT_EQ(after, OVDateTime::local(2024, 3, 31, 10));
    // 10:00 is 09:00 UTC on the 30th but 08:00 UTC on the 31st, after the clocks went forward, so
    // the step is 23 hours long. The LL suffix keeps the product in 64 bits; it would not fit in
    // 32.
    EXPECT_EQ(after.microsecondsSinceEpoch() - before.microsecondsSinceEpoch(), 23LL * 3600 * 1000000);
    EXPECT_EQ(DateExt::addDays(OVDateTime::local(2024, 12, 31, 8), 1), OVDateTime::local(2025, 1, 1, 8));
    EXPECT_EQ(DateExt::addDays(OVDateTime::local(2024, 3, 1), -1), OVDateTime::local(2024, 2, 29));
}

TEST_F(OVDateUtilsTest, TestsOnValues) {
    EXPECT_TRUE(OVDateUtils::isEmpty(std::nullopt));
    // A value in year 0 counts as empty although it holds a valid date.
    EXPECT_TRUE(OVDateUtils::isEmpty(OVDateTime::local(0, 6, 1)));
    EXPECT_TRUE(OVDateUtils::isNotEmpty(sample));
    EXPECT_TRUE(OVDateUtils::sameDay(OVDateTime::utc(2024, 5, 6, 23), OVDateTime::local(2024, 5, 6, 1)))
        << "each day read as held, without conversion";
    // The same day number in another month must not match, and neither do two missing dates.
    EXPECT_FALSE(OVDateUtils::sameDay(OVDateTime::local(2024, 5, 6), OVDateTime::local(2024, 6, 6)));
    EXPECT_FALSE(OVDateUtils::sameDay(std::nullopt, std::nullopt));
    // Microseconds alone do not count as a time of day; one millisecond does.
    EXPECT_FALSE(OVDateUtils::haveTime(OVDateTime::local(2024, 5, 6, 0, 0, 0, 0, 5)));
    EXPECT_TRUE(OVDateUtils::haveTime(OVDateTime::local(2024, 5, 6, 0, 0, 0, 1)));
    EXPECT_TRUE(OVDateUtils::haveTime(OVDateTime::local(2024, 5, 6, 0, 1)));
}

TEST_F(OVDateUtilsTest, DayNames) {
    const QString names[] = {"Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato", "Domenica"};
    // 6 May 2024 is a Monday, so the loop runs through to Sunday 12 May in the order of the names.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(OVDateUtils::dayOfWeekName(OVDateTime::local(2024, 5, 6 + i)), names[i]);
    EXPECT_EQ(OVDateUtils::dayOfWeekName(std::nullopt), "");
}

TEST_F(OVDateUtilsTest, TodayAndTimeOfDayComeFromTheClock) {
    Clock::setNowForTests(QDateTime(QDate(2024, 5, 6), QTime(15, 45, 12, 345), Qt::LocalTime));
    EXPECT_EQ(OVDateUtils::nowDate(), OVDateTime::local(2024, 5, 6));
    EXPECT_EQ(OVDateUtils::firstDayOfTheYear(), OVDateTime::local(2024, 1, 1));
    // The day comes from the value and the time from the clock; the value's own 01:00 is dropped,
    // and a UTC value turns into a local one.
    EXPECT_EQ(OVDateUtils::addTime(OVDateTime::utc(2023, 1, 9, 1)),
              OVDateTime::local(2023, 1, 9, 15, 45, 12, 345));
    EXPECT_EQ(DateExt::includeTime(OVDateTime::local(2023, 1, 9)),
              OVDateTime::local(2023, 1, 9, 15, 45, 12, 345));
    EXPECT_EQ(DateExt::includeTime(std::nullopt), std::nullopt);
}
