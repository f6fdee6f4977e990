/*
 * Sorts the many QVariant types into a few kinds, going by the stored type and not by the content.
 */
#include "core/VariantKind.h"

#include "core/OVDateTime.h"

VariantKind::Kind VariantKind::of(const QVariant& value) {
    // Comes before the type test, so a null that still carries a type, such as Int, is Null and
    // not Integer.
    if (value.isNull())
        return Null;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Real;
    case QMetaType::QString:
        return Text;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return List;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return Map;
    default:
        // A custom type gets its id at run time, so it cannot be a case label.
        return value.metaType() == QMetaType::fromType<OVDateTime>() ? DateTime : Other;
    }
}
