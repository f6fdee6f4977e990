#pragma once

#include "api/ApiCommandResult.h"

#include <QVariantList>

// A result whose payload is a JSON list under "data", read only when `result` is true.
class ApiModelListResult : public ApiCommandResult {
public:
    std::optional<QVariantList> data;

    ApiModelListResult() = default;
    explicit ApiModelListResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    static ApiModelListResult fromData(const QVariantMap& answer);
};
