#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// Reading the JSON objects of a server answer: a value that is not an object (or a list of them) is a
// JsonTypeError naming the key.
class JsonObjects {
public:
    // None for a missing (null) value.
    static std::optional<QVariantMap> object(const QVariant& value, const QString& key);
    // None for a missing (null) value; every element must be an object.
    static std::optional<QList<QVariantMap>> list(const QVariant& value, const QString& key);
};
