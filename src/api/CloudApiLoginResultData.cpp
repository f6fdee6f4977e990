/*
 * Ignores a token that is not text; a missing or non-integer duration becomes 0, which
 * isLoggedIn() treats as expired.
 */
#include "api/CloudApiLoginResultData.h"

CloudApiLoginResultData CloudApiLoginResultData::fromJson(const QJsonObject& map) {
    CloudApiLoginResultData data;
    const QJsonValue token = map.value(QStringLiteral("token"));
    if (token.isString())
        data.token = token.toString();
    data.durationMs = map.value(QStringLiteral("duration")).toInteger(0);
    return data;
}
