#pragma once

#include <QVariant>

// The kind of a value read from a decoded JSON map or a database row.
class VariantKind {
public:
    enum Kind { Null, Bool, Integer, Real, Text, List, Map, DateTime, Other };

    static Kind of(const QVariant& value);
    static bool isNumber(const QVariant& value) {
        const Kind kind = of(value);
        return kind == Integer || kind == Real;
    }
};
