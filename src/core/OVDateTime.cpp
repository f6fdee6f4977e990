/*
 * Converts between instants, counted in microseconds from the Unix epoch, and calendar fields in
 * UTC or local time. Fields are summed into a wall-clock count, shifted to an instant when local,
 * and handed to the private constructor, which works the fields out again from the instant; this
 * is how fields out of range come back rolled over. Parsing and the throwing factories share
 * tryFromFields, so both keep the same limits. The constructor checks nothing, so a new way in has
 * to test the range first.
 */
#include "core/OVDateTime.h"

#include "core/Clock.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <stdexcept>

namespace {
constexpr qint64 microsPerSecond = 1000000;
constexpr qint64 microsPerDay = 86400 * microsPerSecond;
// The range of instants the system accepts: 100,000,000 days either side of the epoch.
constexpr qint64 maxDays = 100000000;
constexpr qint64 maxMicros = maxDays * microsPerDay;

// Plain division rounds toward zero; rounding down keeps dates before 1970 right. For -1
// microsecond and a day, floorDiv gives -1 and floorMod gives 86399999999, the last microsecond of
// the day before.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
qint64 floorMod(qint64 a, qint64 b) {
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a proleptic Gregorian date with astronomical years (year 0 exists).
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d) {
    // Counting the year from 1 March puts the leap day last, so the month lengths before it stay
    // fixed. 1970-01-01 becomes day 306, counted from 0, of year 1969: era 4, yoe 369, doe 135080,
    // and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    qint64 year;
    int month;
    int day;
};

Civil civilFromDays(qint64 days) {
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era doe is 146096, and
    // (146096 - 100 + 4 - 1) / 365 gives 399, where 146096 / 365 would give 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Seconds east of UTC of the local zone at the instant.
qint64 localOffsetMicros(qint64 instant) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(floorDiv(instant, 1000), Qt::LocalTime);
    return qint64(at.offsetFromUtc()) * microsPerSecond;
}

// The instant whose local wall clock reads `wall`; a wall time skipped by a daylight-saving change moves
// forward by the size of the jump.
qint64 localWallToInstant(qint64 wall) {
    // In a zone that jumps from +1 to +2 at 02:00, a wall time of 02:30 gets offset +1 and instant
    // 01:30 UTC, where the offset is already +2. The mismatch marks a skipped time, and the offset
    // of a day earlier, +1, makes it read 03:30.
    const qint64 offset = localOffsetMicros(wall - localOffsetMicros(wall));
    const qint64 instant = wall - offset;
    if (localOffsetMicros(instant) == offset)
        return instant;
    return wall - localOffsetMicros(wall - microsPerDay);
}

std::optional<qint64> checkedWall(qint64 year, qint64 month, qint64 day, qint64 microsOfDay) {
    // Month 13 becomes January of the next year, and month 0 December of the one before.
    const qint64 y = year + floorDiv(month - 1, 12);
    if (y > 400000 || y < -400000)
        return std::nullopt;
    const qint64 days = daysFromCivil(y, floorMod(month - 1, 12) + 1, 1) + (day - 1);
    // Bounds the days before they are multiplied, which could overflow otherwise. The extra day
    // leaves room for a local wall time that lies past the limit while its instant does not.
    if (days > maxDays + 1 || days < -maxDays - 1)
        return std::nullopt;
    qint64 wall = 0;
    if (qAddOverflow(days * microsPerDay, microsOfDay, &wall))
        return std::nullopt;
    return wall;
}

bool isLeapYear(qint64 year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether the fields name a day and a time of day as they are, with nothing to carry into the next.
bool fieldsInRange(qint64 year, qint64 month, qint64 day, qint64 hour, qint64 minute, qint64 second) {
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes monthDays below.
    if (month < 1 || month > 12 || day < 1 || hour >= 24 || minute >= 60 || second >= 60)
        return false;
    return day <= monthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

std::optional<qint64> checkedTimeOfDay(qint64 hour, qint64 minute, qint64 second, qint64 millisecond,
                                       qint64 microsecond) {
    qint64 total = 0;
    // Counts may be negative or exceed their unit, since only the sum matters; parse relies on
    // this for zones.
    for (const auto& [count, unit] : {std::pair{hour, 3600 * microsPerSecond},
                                      {minute, 60 * microsPerSecond},
                                      {second, microsPerSecond},
                                      {millisecond, qint64(1000)},
                                      {microsecond, qint64(1)}}) {
        qint64 part = 0;
        if (qMulOverflow(count, unit, &part) || qAddOverflow(total, part, &total))
            return std::nullopt;
    }
    return total;
}
} // namespace

OVDateTime::OVDateTime(qint64 instant, bool isUtc) : m_instant(instant), m_utc(isUtc) {
    const qint64 wall = isUtc ? instant : instant + localOffsetMicros(instant);
    // Rounding down keeps micros from 0 to one less than a day, so the time fields do not turn
    // negative before 1970.
    const qint64 days = floorDiv(wall, microsPerDay);
    const qint64 micros = wall - days * microsPerDay;
    const Civil civil = civilFromDays(days);
    m_fields.year = int(civil.year);
    m_fields.month = civil.month;
    m_fields.day = civil.day;
    m_fields.hour = int(micros / (3600 * microsPerSecond));
    m_fields.minute = int(micros / (60 * microsPerSecond) % 60);
    m_fields.second = int(micros / microsPerSecond % 60);
    m_fields.millisecond = int(micros / 1000 % 1000);
    m_fields.microsecond = int(micros % 1000);
    m_fields.weekday = int(floorMod(days + 3, 7)) + 1; // 1970-01-01 was a Thursday
}

std::optional<OVDateTime> OVDateTime::tryFromFields(bool isUtc, qint64 year, qint64 month, qint64 day,
                                                    qint64 hour, qint64 minute, qint64 second,
                                                    qint64 millisecond, qint64 microsecond) {
    const auto timeOfDay = checkedTimeOfDay(hour, minute, second, millisecond, microsecond);
    const auto wall = timeOfDay ? checkedWall(year, month, day, *timeOfDay) : std::nullopt;
    if (!wall)
        return std::nullopt;
    const qint64 instant = isUtc ? *wall : localWallToInstant(*wall);
    // Tested again after the zone shift, since checkedWall lets one day more through.
    if (instant > maxMicros || instant < -maxMicros)
        return std::nullopt;
    return OVDateTime(instant, isUtc);
}

OVDateTime OVDateTime::fromFields(bool isUtc, int year, int month, int day, int hour, int minute, int second,
                                  int millisecond, int microsecond) {
    const auto value = tryFromFields(isUtc, year, month, day, hour, minute, second, millisecond, microsecond);
    if (!value)
        throw std::out_of_range("date-time out of range");
    return *value;
}

OVDateTime OVDateTime::local(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             int microsecond) {
    return fromFields(false, year, month, day, hour, minute, second, millisecond, microsecond);
}

OVDateTime OVDateTime::utc(int year, int month, int day, int hour, int minute, int second, int millisecond,
                           int microsecond) {
    return fromFields(true, year, month, day, hour, minute, second, millisecond, microsecond);
}

OVDateTime OVDateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc) {
    if (microseconds > maxMicros || microseconds < -maxMicros)
        throw std::out_of_range("date-time out of range");
    return OVDateTime(microseconds, isUtc);
}

OVDateTime OVDateTime::fromQDateTime(const QDateTime& value) {
    return fromMicrosecondsSinceEpoch(value.toMSecsSinceEpoch() * 1000, value.timeSpec() == Qt::UTC);
}

OVDateTime OVDateTime::now() {
    return fromMicrosecondsSinceEpoch(Clock::now().toMSecsSinceEpoch() * 1000, false);
}

OVDateTime OVDateTime::addMicroseconds(qint64 microseconds) const {
    // Moves the instant, not the wall clock: across a daylight-saving change the local hour
    // shifts, and the factory works the fields out anew.
    return fromMicrosecondsSinceEpoch(m_instant + microseconds, m_utc);
}

QDateTime OVDateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_instant, 1000), m_utc ? Qt::UTC : Qt::LocalTime);
}

std::optional<OVDateTime> OVDateTime::tryParse(const QString& text) {
    return parse(text, false);
}

std::optional<OVDateTime> OVDateTime::tryParseExact(const QString& text) {
    return parse(text, true);
}

std::optional<OVDateTime> OVDateTime::parse(const QString& text, bool exact) {
    // The year takes as many digits as it can but yields to month and day: "20240501" reads as
    // 2024, 05, 01.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                       R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                       R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) {
        // An absent group is an empty text and reads as 0, so a date alone means midnight.
        return match.captured(group).toLongLong();
    };
    // Has to look at the fields as written, before the zone moves the minute out of 0 to 59.
    if (exact && !fieldsInRange(number(1), number(2), number(3), number(4), number(5), number(6)))
        return std::nullopt;
    // A zone is as far from UTC as a clock reads: 23 hours and 59 minutes at most.
    if (exact && (number(10) >= 24 || number(11) >= 60))
        return std::nullopt;
    // Digits past the sixth are cut, not rounded; ".5" becomes "500000", that is 500 milliseconds
    // and 0 microseconds.
    const QString fraction = match.captured(7).left(6).leftJustified(6, QLatin1Char('0'));
    const bool zoned = match.hasCaptured(8) && !match.captured(8).isEmpty();
    qint64 minute = number(5);
    if (match.hasCaptured(9) && !match.captured(9).isEmpty()) {
        const qint64 sign = match.captured(9) == QLatin1String("-") ? -1 : 1;
        // UTC is the written time minus the offset: 00:30 at +02:00 gives minute 30 - 120 = -90,
        // which tryFromFields carries back to 22:30 of the day before.
        minute -= sign * (number(10) * 60 + number(11));
    }
    const auto value = tryFromFields(zoned, number(1), number(2), number(3), number(4), minute, number(6),
                                     fraction.left(3).toLongLong(), fraction.mid(3).toLongLong());
    // Years beyond four digits come only from bad data, and near the ends of the range of instants the
    // shift to another zone has no instant left to land on.
    if (!value || value->year() < 1 || value->year() > 9999)
        return std::nullopt;
    return value;
}
