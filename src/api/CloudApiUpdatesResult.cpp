/*
 * Extends the common parse with the digest, read beside "data" and lower-cased to match the
 * hexadecimal text that CloudApi::verifyArchive() builds. A blank digest stays none.
 */
#include "api/CloudApiUpdatesResult.h"

CloudApiUpdatesResult CloudApiUpdatesResult::fromJson(const QJsonObject& map) {
    CloudApiUpdatesResult result = CloudApiDataResult::fromJson(map);
    const QString sha256 = map.value(QStringLiteral("sha256")).toString().trimmed();
    if (!sha256.isEmpty())
        result.archiveSha256 = sha256.toLower();
    return result;
}

std::optional<qint64> CloudApiUpdatesResult::readData(const QJsonValue& value) {
    return value.toInteger(0);
}
