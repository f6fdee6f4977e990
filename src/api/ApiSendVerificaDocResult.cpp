/*
 * Decodes the sending time after the base parse; a false result leaves it unset without decoding.
 */
#include "api/ApiSendVerificaDocResult.h"

#include "core/OVDateUtils.h"

ApiSendVerificaDocResult ApiSendVerificaDocResult::fromData(const QVariantMap& answer) {
    ApiSendVerificaDocResult record(ApiCommandResult::fromData(answer));
    if (record.result)
        record.sentAt = OVDateUtils::decode(answer.value(QStringLiteral("sentAt")));
    return record;
}
