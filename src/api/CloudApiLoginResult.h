/*
 * Supplies the readData step for login answers; a "data" that is no object gives no token.
 */
#pragma once

#include "api/CloudApiDataResult.h"
#include "api/CloudApiLoginResultData.h"

class CloudApiLoginResult : public CloudApiDataResult<CloudApiLoginResult, CloudApiLoginResultData> {
public:
    static std::optional<CloudApiLoginResultData> readData(const QJsonValue& value) {
        return readRecord(value);
    }
};
