#pragma once

#include "core/OVDateTime.h"

#include <QVariant>
#include <optional>

// Dates in the ERP server's JSON.
class JsonUtils {
public:
    // The instant in UTC as yyyy-MM-ddTHH:mm:ss.mmmZ (three more digits when there are microseconds);
    // a null variant for none.
    static QVariant toJson(const std::optional<OVDateTime>& value);
    // Lenient reading of server dates: with or without "T" and zone; a date-time value is kept; local
    // midnight of 30 December 1899, blank, unreadable texts and other kinds give none.
    static std::optional<OVDateTime> toDateTime(const QVariant& value);

    // The pieces of ISO texts: "yyyy-MM-dd" (a signed six-digit year beyond four digits) and "HH:mm:ss".
    static QString isoDate(int year, int month, int day);
    static QString isoTime(int hour, int minute, int second);
};
