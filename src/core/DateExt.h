#pragma once

#include "core/OVDateTime.h"

#include <optional>

// Calendar steps on a date-time value.
class DateExt {
public:
    // The same wall-clock time `count` calendar days later, as local time (a daylight-saving change keeps
    // the time of day).
    static OVDateTime addDays(const OVDateTime& value, int count);
    // The value's day with the current local time of day; none stays none.
    static std::optional<OVDateTime> includeTime(const std::optional<OVDateTime>& value);
};
