/*
 * Parses an image upload answer in two stages: a false result returns early with the image fields
 * at their defaults, while a true one without an object under "data" throws JsonTypeError.
 */
#include "api/ApiSendImageResult.h"

#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"

ApiSendImageResult ApiSendImageResult::fromData(const QVariantMap& answer) {
    ApiSendImageResult record(ApiCommandResult::fromData(answer));
    if (!record.result)
        return record;
    record.data = objectData(answer);
    if (!record.data)
        throw JsonTypeError(QStringLiteral("data"), QStringLiteral("oggetto"), QStringLiteral("null"));
    const JsonExtension image(*record.data);
    record.id = image.toNInt(QStringLiteral("id"));
    record.rv = image.toNStr(QStringLiteral("rv"));
    record.isMain = image.toBool(QStringLiteral("isMain"));
    return record;
}
