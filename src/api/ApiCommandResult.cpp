/*
 * Turns a decoded server answer, or the exception that stopped the call, into a flag and a
 * message, and extracts the payload for derived records.
 */
#include "api/ApiCommandResult.h"

#include "api/OrvanePlusApi.h"
#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

ApiCommandResult ApiCommandResult::fromData(const QVariantMap& answer) {
    const JsonExtension json(answer);
    return ApiCommandResult(json.toBool(QStringLiteral("result")), json.toNStr(QStringLiteral("error_msg")));
}

ApiCommandResult ApiCommandResult::fromError(std::exception_ptr failure) {
    return ApiCommandResult(false, OrvanePlusApi::_errorToString(failure));
}

std::optional<QVariantMap> ApiCommandResult::objectData(const QVariantMap& answer) {
    const QVariant data = answer.value(QStringLiteral("data"));
    // A missing key gives an invalid QVariant, handled as Null; an empty object is still a map, so
    // it comes back present but empty.
    switch (VariantKind::of(data)) {
    case VariantKind::Null:
        return std::nullopt;
    case VariantKind::Map:
        return data.toMap();
    default:
        throw JsonTypeError(QStringLiteral("data"), QStringLiteral("oggetto"),
                            QString::fromLatin1(data.typeName()));
    }
}
