#pragma once

#include <QtGlobal>
#include <optional>

// An integer is empty when it is none or zero.
class IntUtils {
public:
    static bool isEmpty(std::optional<qint64> value) { return !value || *value == 0; }
    static bool isNotEmpty(std::optional<qint64> value) { return !isEmpty(value); }
    static qint64 ifEmpty(qint64 value, qint64 defaultValue) { return value == 0 ? defaultValue : value; }
};
