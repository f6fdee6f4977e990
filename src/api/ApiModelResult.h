#pragma once

#include "api/ApiCommandResult.h"

// A result whose payload is a JSON object under "data", read only when `result` is true.
class ApiModelResult : public ApiCommandResult {
public:
    std::optional<QVariantMap> data;

    ApiModelResult() = default;
    explicit ApiModelResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    static ApiModelResult fromData(const QVariantMap& answer);
};
