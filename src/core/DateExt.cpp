/*
 * Moves a date-time by calendar days or gives it the current time of day.
 */
#include "core/DateExt.h"

#include "core/OVDateUtils.h"

OVDateTime DateExt::addDays(const OVDateTime& value, int count) {
    // The day may leave its month (31 + 1 = 32); OVDateTime::local has to carry it over.
    return OVDateTime::local(value.year(), value.month(), value.day() + count, value.hour(), value.minute(),
                             value.second(), value.millisecond(), value.microsecond());
}

std::optional<OVDateTime> DateExt::includeTime(const std::optional<OVDateTime>& value) {
    if (!value)
        return std::nullopt;
    return OVDateUtils::addTime(*value);
}
