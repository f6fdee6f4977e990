#pragma once

#include <QVariant>
#include <optional>

// The value, or a null variant (SQL NULL, JSON null) for none.
template <typename T> QVariant nullable(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}
