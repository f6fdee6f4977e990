/*
 * Turns single columns of a stored row into the values an upload payload carries. The number, flag
 * and date readers give null a neutral value and throw JsonTypeError, with the column's name, the
 * expected kind and the stored text, where nothing fits. They share no state: copyReals and
 * requireReadable both go through real, and apiDate through date, so a column is judged by one
 * rule whether it is checked beforehand or written.
 */
#include "models/SyncPayload.h"

#include "core/BoolUtils.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/VariantKind.h"

#include <cmath>

void SyncPayload::copy(QVariantMap& payload, const QVariantMap& row,
                       std::initializer_list<const char*> names) {
    // A column missing from the row still gets its key in the payload, with an invalid value.
    for (const char* name : names)
        payload.insert(key(name), row.value(key(name)));
}

void SyncPayload::copyReals(QVariantMap& payload, const QVariantMap& row, std::span<const Field> amounts) {
    for (const Field& amount : amounts)
        payload.insert(key(amount.key), real(row, amount.key));
}

double SyncPayload::real(const QVariantMap& row, const char* name) {
    const QVariant value = row.value(key(name));
    if (VariantKind::of(value) == VariantKind::Null)
        return 0;
    // SQLite keeps a text that is no number as it is, even in a REAL column.
    if (!VariantKind::isNumber(value))
        throw JsonTypeError(key(name), QStringLiteral("numero"), value.toString());
    return value.toDouble();
}

void SyncPayload::requireReadable(const QVariantMap& row, std::span<const Field> amounts,
                                  std::span<const Field> dates, std::span<const Field> flags) {
    // The results are dropped: these calls are made for their exception alone.
    for (const Field& amount : amounts)
        real(row, amount.key);
    for (const Field& day : dates)
        date(row, day.key);
    for (const Field& onOff : flags)
        flag(row, onOff.key);
}

qint64 SyncPayload::integer(const QVariantMap& row, const char* name) {
    const QVariant value = row.value(key(name));
    switch (VariantKind::of(value)) {
    case VariantKind::Null:
        return 0;
    case VariantKind::Integer:
        return value.toLongLong();
    case VariantKind::Real:
        // The range is tested before llround, whose result is unspecified for a number that 64
        // bits cannot hold. A stored 2.6 gives 3; a number that does not fit leaves the switch and
        // meets the same throw as a text.
        if (NumUtils::fitsInteger(value.toDouble()))
            return std::llround(value.toDouble());
        break;
    default:
        break;
    }
    throw JsonTypeError(key(name), QStringLiteral("intero"), value.toString());
}

bool SyncPayload::flag(const QVariantMap& row, const char* name) {
    const QVariant value = row.value(key(name));
    // Only null and numbers get past this test, so a stored text "true" throws instead of being
    // encoded.
    if (VariantKind::of(value) != VariantKind::Null && !VariantKind::isNumber(value))
        throw JsonTypeError(key(name), QStringLiteral("booleano"), value.toString());
    return BoolUtils::encode(value, false, true).toBool();
}

QString SyncPayload::text(const QVariantMap& row, const char* name) {
    return JsonExtension(row).toStr(key(name));
}

QVariant SyncPayload::textOrNull(const QVariantMap& row, const char* name) {
    const QString value = JsonExtension(row).toNStr(key(name));
    // Trimming serves the test only: " A " is returned with its blanks.
    return value.trimmed().isEmpty() ? QVariant() : QVariant(value);
}

std::optional<OVDateTime> SyncPayload::date(const QVariantMap& row, const char* name) {
    const QVariant value = row.value(key(name));
    // Blank is tested before parsing, so "  " means no date and not an unreadable one.
    if (VariantKind::of(value) == VariantKind::Null || value.toString().trimmed().isEmpty())
        return std::nullopt;
    // A number never reaches the parser: a stored 20260101 goes to the throw below.
    if (VariantKind::of(value) == VariantKind::Text)
        if (std::optional<OVDateTime> parsed = OVDateTime::tryParseExact(value.toString()))
            return parsed;
    throw JsonTypeError(key(name), QStringLiteral("data"), value.toString());
}

QVariant SyncPayload::apiDate(const QVariantMap& row, const char* name, bool skipTime) {
    return OVDateUtils::encode(date(row, name), true, false, skipTime);
}

QVariant SyncPayload::readableApiDate(const QVariantMap& row, const char* name) {
    try {
        // Only the unreadable date is swallowed; another exception still reaches the caller.
        return apiDate(row, name);
    } catch (const JsonTypeError&) {
        return {};
    }
}
