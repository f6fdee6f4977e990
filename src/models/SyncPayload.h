#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <initializer_list>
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
    // The amounts' columns under the same keys as reals, 0 when null.
    static void copyReals(QVariantMap& payload, const QVariantMap& row, std::span<const Field> amounts);
    static double real(const QVariantMap& row, const char* name);
    // The stored number as the nearest integer, 0 when null. JsonTypeError when it is not a number, or
    // not a finite one that a 64-bit integer holds: no integer stands for it.
    static qint64 integer(const QVariantMap& row, const char* name);
    // A JSON boolean: true for a stored -1.
    static bool flag(const QVariantMap& row, const char* name);
    // The stored text, "" when null.
    static QString text(const QVariantMap& row, const char* name);
    // The stored text or null; never a blank text.
    static QVariant textOrNull(const QVariantMap& row, const char* name);
    // The stored local date-time as the instant in UTC ("...T..:..:...000Z"), or local midnight of its
    // day with `skipTime`; null when the text is empty or unreadable.
    static QVariant apiDate(const QVariantMap& row, const char* name, bool skipTime = false);
};
