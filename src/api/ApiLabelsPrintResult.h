#pragma once

#include "api/ApiModelResult.h"

// The answer of an article label print by the ERP server.
class ApiLabelsPrintResult : public ApiModelResult {
public:
    ApiLabelsPrintResult() = default;
    explicit ApiLabelsPrintResult(ApiCommandResult base) : ApiModelResult(std::move(base)) {}
    explicit ApiLabelsPrintResult(ApiModelResult model) : ApiModelResult(std::move(model)) {}

    static ApiLabelsPrintResult fromData(const QVariantMap& answer) {
        return ApiLabelsPrintResult(ApiModelResult::fromData(answer));
    }
};
