#pragma once

#include <QVariant>

// Booleans in the three encodings: -1/0 in database rows, JSON booleans for the API and the clone.
class BoolUtils {
public:
    // Database: true exactly for the number -1. API or clone: none gives `def` == -1, a boolean is kept,
    // any other kind throws JsonTypeError.
    static bool decode(const QVariant& value, int def = 0, bool forApi = false, bool forClone = false);
    // Database: -1 for true (or for none with `def` true), else 0. API or clone: a boolean; none gives
    // false, a number is true exactly when it is -1, other kinds give false.
    static QVariant encode(const QVariant& value, bool def = false, bool forApi = false,
                           bool forClone = false);
};
