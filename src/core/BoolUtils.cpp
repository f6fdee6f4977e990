/*
 * Translates booleans between database rows and JSON; with both flags false the database form
 * applies, and either flag selects the JSON form.
 */
#include "core/BoolUtils.h"

#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

namespace {
bool isMinusOne(const QVariant& value) {
    return VariantKind::isNumber(value) && value.toDouble() == -1.0;
}
} // namespace

bool BoolUtils::decode(const QVariant& value, int def, bool forApi, bool forClone) {
    // The default plays no part for database values.
    if (!forApi && !forClone)
        return isMinusOne(value);
    switch (VariantKind::of(value)) {
    case VariantKind::Null:
        // The default is itself in database form: -1 gives true, 0 gives false.
        return def == -1;
    case VariantKind::Bool:
        return value.toBool();
    default:
        throw JsonTypeError(QString(), QStringLiteral("booleano"), QString::fromLatin1(value.typeName()));
    }
}

QVariant BoolUtils::encode(const QVariant& value, bool def, bool forApi, bool forClone) {
    const VariantKind::Kind kind = VariantKind::of(value);
    if (!forApi && !forClone) {
        // Null takes the default, a boolean its own value, and other kinds become false.
        const bool flag = kind == VariantKind::Null ? def : kind == VariantKind::Bool && value.toBool();
        return qlonglong(flag ? -1 : 0);
    }
    if (kind == VariantKind::Bool)
        return value.toBool();
    return isMinusOne(value);
}
