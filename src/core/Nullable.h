#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// The value, or a null variant (SQL NULL, JSON null) for none.
template <typename T> QVariant nullable(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The text, or a null variant for a null text (an empty one stays a text).
inline QVariant nullable(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}
