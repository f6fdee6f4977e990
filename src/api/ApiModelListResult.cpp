/*
 * Reads an answer whose payload is a list, keeping its elements unchecked.
 */
#include "api/ApiModelListResult.h"

#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

ApiModelListResult ApiModelListResult::fromData(const QVariantMap& answer) {
    ApiModelListResult record(ApiCommandResult::fromData(answer));
    // Leaving before "data" is looked at lets a failed answer with an odd payload keep its message
    // instead of throwing.
    if (!record.result)
        return record;
    const QVariant data = answer.value(QStringLiteral("data"));
    switch (VariantKind::of(data)) {
    case VariantKind::Null:
        // The field stays unset here, distinct from an empty list.
        break;
    case VariantKind::List:
        record.data = data.toList();
        break;
    default:
        throw JsonTypeError(QStringLiteral("data"), QStringLiteral("lista"),
                            QString::fromLatin1(data.typeName()));
    }
    return record;
}
