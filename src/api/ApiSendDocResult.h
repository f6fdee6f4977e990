#pragma once

#include "api/ApiCommandResult.h"

// The answer to the upload of a document.
class ApiSendDocResult : public ApiCommandResult {
public:
    ApiSendDocResult() = default;
    explicit ApiSendDocResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    static ApiSendDocResult fromData(const QVariantMap& answer) {
        return ApiSendDocResult(ApiCommandResult::fromData(answer));
    }
};
