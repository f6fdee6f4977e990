/*
 * Gives false rather than none for a non-map; version 2 gives true.
 */
#include "api/CloudApiTunnelResult.h"

#include <QJsonObject>

std::optional<bool> CloudApiTunnelResult::readData(const QJsonValue& value) {
    return value.isObject() && value.toObject().value(QStringLiteral("version")).toInteger(0) > 1;
}
