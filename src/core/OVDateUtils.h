#pragma once

#include "core/OVDateTime.h"

#include <QString>
#include <QVariant>
#include <optional>

// Dates in the three encodings (database text in local wall-clock time, API UTC text, clone value) and
// the calendar operations of the business code.
class OVDateUtils {
public:
    // `value` may be a date-time, a text (read with OVDateTime::tryParse) or anything else (none).
    // API: UTC text cut to whole seconds, or local midnight of the day with `skipTime`. Database: the
    // 19-character local text, or the 10-character date with `skipTime`. Clone: the value (its day with
    // `skipTime`). None gives a null variant.
    static QVariant encode(const QVariant& value, bool forApi, bool forClone = false, bool skipTime = false);
    static QVariant encode(const std::optional<OVDateTime>& value, bool forApi, bool forClone = false,
                           bool skipTime = false);
    // API: JsonUtils::toDateTime. Clone: the date-time value as it is (other kinds throw JsonTypeError).
    // Database: a text read with OVDateTime::tryParse; none when it does not parse or is not a text.
    static std::optional<OVDateTime> decode(const QVariant& value, bool forApi = false,
                                            bool forClone = false);
    // "yyyy-MM-dd" of the day with `skipTime`, else "yyyy-MM-dd HH:mm:ss" of the fields as held; none
    // gives a null text. Bind the result as a parameter, never splice it into SQL text.
    static QString toSql(const std::optional<OVDateTime>& value, bool skipTime = true);

    // Local midnight of the day the value shows as held.
    static std::optional<OVDateTime> removeTime(const std::optional<OVDateTime>& value);
    // Local date-time of the fields as held down to the second.
    static std::optional<OVDateTime> removeMilliseconds(const std::optional<OVDateTime>& value);
    // The value's day with the current local time of day.
    static OVDateTime addTime(const OVDateTime& value);
    static OVDateTime addYear(const OVDateTime& value, int count);
    // The day is capped at the length of the target month; a UTC value stays UTC.
    static OVDateTime addMonth(const OVDateTime& value, int count);
    static int daysInMonth(int year, int month);
    // Five minutes later.
    static OVDateTime addMinute(const OVDateTime& value);
    // None or year 0.
    static bool isEmpty(const std::optional<OVDateTime>& value);
    static bool isNotEmpty(const std::optional<OVDateTime>& value) { return !isEmpty(value); }
    static bool sameDay(const std::optional<OVDateTime>& a, const std::optional<OVDateTime>& b);
    // Hour, minute, second or millisecond set (microseconds are not looked at).
    static bool haveTime(const OVDateTime& value);
    static OVDateTime nowDate();
    static OVDateTime firstDayOfTheYear();
    static QString dayOfWeekName(const std::optional<OVDateTime>& value);
};
