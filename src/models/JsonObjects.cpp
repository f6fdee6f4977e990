/*
 * Converts a variant from a server answer into one map or a list of maps according to its
 * VariantKind, with null giving no value and any other unexpected kind leaving through the error
 * that wrongJsonKind builds.
 */
#include "models/JsonObjects.h"

#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

namespace {
JsonTypeError wrongJsonKind(const QString& key, const QString& expected, const QVariant& value) {
    return JsonTypeError(key, expected, QString::fromLatin1(value.typeName()));
}
} // namespace

std::optional<QVariantMap> JsonObjects::object(const QVariant& value, const QString& key) {
    switch (VariantKind::of(value)) {
    case VariantKind::Null:
        return std::nullopt;
    case VariantKind::Map:
        return value.toMap();
    default:
        throw wrongJsonKind(key, QStringLiteral("oggetto"), value);
    }
}

std::optional<QList<QVariantMap>> JsonObjects::list(const QVariant& value, const QString& key) {
    if (VariantKind::of(value) == VariantKind::Null)
        return std::nullopt;
    if (VariantKind::of(value) != VariantKind::List)
        throw wrongJsonKind(key, QStringLiteral("elenco"), value);
    QList<QVariantMap> objects;
    for (const QVariant& element : value.toList()) {
        // One wrong element, null included, rejects the whole list; the error carries the list's
        // key but the element's type. An empty list gives an empty result, unlike null.
        if (VariantKind::of(element) != VariantKind::Map)
            throw wrongJsonKind(key, QStringLiteral("oggetto"), element);
        objects << element.toMap();
    }
    return objects;
}
