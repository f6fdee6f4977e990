/*
 * Turns optional date-times into the forms that the API, the database and clones take, reads them
 * back, and does calendar arithmetic on them. Both encode overloads end in the same one, which
 * tests forApi first, then forClone, and otherwise gives database text. Operations that rebuild a
 * value from its fields rely on the factories of OVDateTime, where a field past its range rolls
 * over unless it is capped first.
 */
#include "core/OVDateUtils.h"

#include "core/JsonTypeError.h"
#include "core/JsonUtils.h"
#include "core/Nullable.h"
#include "core/VariantKind.h"

namespace {
// Takes more kinds than decode does for the database, where a date-time value gives none.
std::optional<OVDateTime> readValue(const QVariant& value) {
    switch (VariantKind::of(value)) {
    case VariantKind::DateTime:
        return value.value<OVDateTime>();
    case VariantKind::Text:
        return OVDateTime::tryParse(value.toString());
    default:
        return std::nullopt;
    }
}

} // namespace

QVariant OVDateUtils::encode(const QVariant& value, bool forApi, bool forClone, bool skipTime) {
    return encode(readValue(value), forApi, forClone, skipTime);
}

QVariant OVDateUtils::encode(const std::optional<OVDateTime>& value, bool forApi, bool forClone,
                             bool skipTime) {
    if (forApi)
        return JsonUtils::toJson(skipTime ? removeTime(value) : removeMilliseconds(value));
    if (!forClone)
        return nullable(toSql(value, skipTime));
    const auto kept = skipTime ? removeTime(value) : value;
    return kept ? QVariant::fromValue(*kept) : QVariant();
}

std::optional<OVDateTime> OVDateUtils::decode(const QVariant& value, bool forApi, bool forClone) {
    if (forApi)
        return JsonUtils::toDateTime(value);
    const VariantKind::Kind kind = VariantKind::of(value);
    if (forClone) {
        if (kind == VariantKind::Null)
            return std::nullopt;
        if (kind != VariantKind::DateTime)
            throw JsonTypeError(QString(), QStringLiteral("data"), QString::fromLatin1(value.typeName()));
        return value.value<OVDateTime>();
    }
    return kind == VariantKind::Text ? OVDateTime::tryParse(value.toString()) : std::nullopt;
}

// skipTime defaults to true here but to false in encode, which passes its own value on; a direct
// caller that wants the time must say so.
QString OVDateUtils::toSql(const std::optional<OVDateTime>& value, bool skipTime) {
    if (!value)
        return QString();
    const QString date = JsonUtils::isoDate(value->year(), value->month(), value->day());
    if (skipTime)
        return date;
    return date + QLatin1Char(' ') + JsonUtils::isoTime(value->hour(), value->minute(), value->second());
}

std::optional<OVDateTime> OVDateUtils::removeTime(const std::optional<OVDateTime>& value) {
    if (!value)
        return std::nullopt;
    return OVDateTime::local(value->year(), value->month(), value->day());
}

std::optional<OVDateTime> OVDateUtils::removeMilliseconds(const std::optional<OVDateTime>& value) {
    if (!value)
        return std::nullopt;
    return OVDateTime::local(value->year(), value->month(), value->day(), value->hour(), value->minute(),
                             value->second());
}

OVDateTime OVDateUtils::addTime(const OVDateTime& value) {
    // Read once, so that all the time fields belong to the same instant.
    const OVDateTime now = OVDateTime::now();
    return OVDateTime::local(value.year(), value.month(), value.day(), now.hour(), now.minute(), now.second(),
                             now.millisecond(), now.microsecond());
}

OVDateTime OVDateUtils::addYear(const OVDateTime& value, int count) {
    // 29 February 2024 plus one year asks for 29 February 2025, which rolls over to 1 March.
    return OVDateTime::local(value.year() + count, value.month(), value.day(), value.hour(), value.minute(),
                             value.second(), value.millisecond(), value.microsecond());
}

OVDateTime OVDateUtils::addMonth(const OVDateTime& value, int count) {
    // Brings the remainder into 0 to 11 so that the division below is exact. One month back from
    // 31 March 2024: r is 11, year 2023, month 14, then February 2024, and the day is capped at
    // 29.
    const int r = ((count % 12) + 12) % 12;
    int year = value.year() + (count - r) / 12;
    int month = value.month() + r;
    if (month > 12) {
        year += 1;
        month -= 12;
    }
    const int day = std::min(value.day(), daysInMonth(year, month));
    const auto build = value.isUtc() ? &OVDateTime::utc : &OVDateTime::local;
    return build(year, month, day, value.hour(), value.minute(), value.second(), value.millisecond(),
                 value.microsecond());
}

int OVDateUtils::daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
    // The month has to be 1 to 12, as it indexes the table; addMonth brings it there first.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

OVDateTime OVDateUtils::addMinute(const OVDateTime& value) {
    return value.addSeconds(300);
}

bool OVDateUtils::isEmpty(const std::optional<OVDateTime>& value) {
    // tryParse refuses years below 1, so a year 0 comes from a value built in another way.
    return !value || value->year() == 0;
}

bool OVDateUtils::sameDay(const std::optional<OVDateTime>& a, const std::optional<OVDateTime>& b) {
    // Two absent values are not the same day, and the fields are compared as held, with no
    // conversion between UTC and local.
    return a && b && a->year() == b->year() && a->month() == b->month() && a->day() == b->day();
}

bool OVDateUtils::haveTime(const OVDateTime& value) {
    return value.hour() != 0 || value.minute() != 0 || value.second() != 0 || value.millisecond() != 0;
}

OVDateTime OVDateUtils::nowDate() {
    // removeTime gives none only for none, so the result can be dereferenced.
    return *removeTime(OVDateTime::now());
}

OVDateTime OVDateUtils::firstDayOfTheYear() {
    return OVDateTime::local(OVDateTime::now().year());
}

QString OVDateUtils::dayOfWeekName(const std::optional<OVDateTime>& value) {
    static const QString names[] = {QStringLiteral("Lunedì"),    QStringLiteral("Martedì"),
                                    QStringLiteral("Mercoledì"), QStringLiteral("Giovedì"),
                                    QStringLiteral("Venerdì"),   QStringLiteral("Sabato"),
                                    QStringLiteral("Domenica")};
    return value ? names[value->weekday() - 1] : QStringLiteral("");
}
