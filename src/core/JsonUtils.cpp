/*
 * Writes dates as UTC ISO text and reads server dates leniently. Reading tries several spellings
 * of one text until OVDateTime accepts one, then turns the no-date day into none. toJson builds
 * its text from the same isoDate and isoTime pieces that other callers can use.
 */
#include "core/JsonUtils.h"

#include "core/StringUtils.h"
#include "core/VariantKind.h"

namespace {
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Pads to four digits, or to six with a sign beyond them: 12024 gives "+012024" and -44 gives
// "-0044".
QString isoYear(int year) {
    const bool wide = year < -9999 || year > 9999;
    const QString digits = QStringLiteral("%1").arg(std::abs(year), wide ? 6 : 4, 10, QLatin1Char('0'));
    if (year < 0)
        return QLatin1Char('-') + digits;
    return wide ? QLatin1Char('+') + digits : digits;
}

// The server writes this day where there is no date.
bool isNoDateMarker(const OVDateTime& value) {
    return value == OVDateTime::local(1899, 12, 30);
}

std::optional<OVDateTime> parseLenient(const QString& text) {
    QString withT = text;
    withT.replace(QLatin1Char(' '), QLatin1Char('T'));
    // The text as it stands goes first. A "z" is added only after both spellings without it fail,
    // so it cannot change the zone of a text that already parses.
    for (const QString& candidate : {text, withT, text + QLatin1Char('z'), withT + QLatin1Char('z')}) {
        if (const auto parsed = OVDateTime::tryParse(candidate))
            return parsed;
    }
    return std::nullopt;
}
} // namespace

QString JsonUtils::isoDate(int year, int month, int day) {
    return isoYear(year) + QLatin1Char('-') + twoDigits(month) + QLatin1Char('-') + twoDigits(day);
}

QString JsonUtils::isoTime(int hour, int minute, int second) {
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute) + QLatin1Char(':') + twoDigits(second);
}

QVariant JsonUtils::toJson(const std::optional<OVDateTime>& value) {
    if (!value)
        return QVariant();
    // The fields must come from the UTC value, because the text ends in "Z".
    const OVDateTime utc = value->toUtc();
    QString text = isoDate(utc.year(), utc.month(), utc.day()) + QLatin1Char('T') +
                   isoTime(utc.hour(), utc.minute(), utc.second()) +
                   QStringLiteral(".%1").arg(utc.millisecond(), 3, 10, QLatin1Char('0'));
    // The microseconds follow the milliseconds as three more digits: 5 ms and 7 µs give ".005007".
    if (utc.microsecond() != 0)
        text += QStringLiteral("%1").arg(utc.microsecond(), 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

std::optional<OVDateTime> JsonUtils::toDateTime(const QVariant& value) {
    switch (VariantKind::of(value)) {
    // Returned without the no-date test, which only texts go through.
    case VariantKind::DateTime:
        return value.value<OVDateTime>();
    case VariantKind::Text: {
        const QString text = value.toString();
        if (StringUtils::isEmpty(text))
            return std::nullopt;
        const auto parsed = parseLenient(text);
        if (parsed && isNoDateMarker(*parsed))
            return std::nullopt;
        return parsed;
    }
    default:
        return std::nullopt;
    }
}
