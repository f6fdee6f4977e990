/*
 * Reads the payload only after the base parse reports a true result.
 */
#include "api/ApiModelResult.h"

ApiModelResult ApiModelResult::fromData(const QVariantMap& answer) {
    ApiModelResult record(ApiCommandResult::fromData(answer));
    if (record.result)
        record.data = objectData(answer);
    return record;
}
