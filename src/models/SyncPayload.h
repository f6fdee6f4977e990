#pragma once

#include "core/OVDateTime.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
#include <optional>
#include <span>

// The values of a stored row as the upload payloads write them.
class SyncPayload {
public:
    // A value of the record's own in its payload (an amount, a number, a text): its key (the column's
    // name), and the name the user knows it by.
    struct Field {
        const char* key;
        const char* label;
    };

    // The columns under the same keys, as they are stored.
    static void copy(QVariantMap& payload, const QVariantMap& row, std::initializer_list<const char*> names);
    // The amounts' columns under the same keys as reals, 0 when null; see real.
    static void copyReals(QVariantMap& payload, const QVariantMap& row, std::span<const Field> amounts);
    // The stored number, 0 when null. JsonTypeError for any other kind (a text): no number stands for it.
    static double real(const QVariantMap& row, const char* name);
    // For a record whose payload its own reading builds, which makes a value up (0, now, false) for one
    // that does not read as its kind: JsonTypeError for the first of the amounts (see real), then of the
    // dates (see date), then of the flags (see flag), that does not.
    static void requireReadable(const QVariantMap& row, std::span<const Field> amounts,
                                std::span<const Field> dates, std::span<const Field> flags = {});
    // The stored number as the nearest integer, 0 when null. JsonTypeError when it is not a number, or
    // not a finite one that a 64-bit integer holds: no integer stands for it.
    static qint64 integer(const QVariantMap& row, const char* name);
    // A JSON boolean: true for a stored -1, false for another number or null. JsonTypeError for any other
    // kind (a text): no flag stands for it.
    static bool flag(const QVariantMap& row, const char* name);
    // The stored text, "" when null.
    static QString text(const QVariantMap& row, const char* name);
    // The stored text or null; never a blank text.
    static QVariant textOrNull(const QVariantMap& row, const char* name);
    // The stored local date-time; none when null or blank. JsonTypeError when it does not read as a date
    // ("abc", "31/02/2026"), or names none as written ("2026-02-31", "2026-02-28 24:00:00", a zone offset
    // of "+25:00" or "+01:75"): no date, nor the next one, stands for it.
    static std::optional<OVDateTime> date(const QVariantMap& row, const char* name);
    // The stored date as the instant in UTC ("...T..:..:...000Z"), or local midnight of its day with
    // `skipTime`; null when null or blank; see date.
    static QVariant apiDate(const QVariantMap& row, const char* name, bool skipTime = false);
    // The stored date-time as apiDate gives it, null when it does not read as a date: only to name a
    // record whose payload could not be built.
    static QVariant readableApiDate(const QVariantMap& row, const char* name);
};
