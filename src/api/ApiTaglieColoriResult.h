#pragma once

#include "api/ApiModelResult.h"

// The size and colour matrix of an article under "data".
class ApiTaglieColoriResult : public ApiModelResult {
public:
    ApiTaglieColoriResult() = default;
    explicit ApiTaglieColoriResult(ApiCommandResult base) : ApiModelResult(std::move(base)) {}
    explicit ApiTaglieColoriResult(ApiModelResult model) : ApiModelResult(std::move(model)) {}

    static ApiTaglieColoriResult fromData(const QVariantMap& answer) {
        return ApiTaglieColoriResult(ApiModelResult::fromData(answer));
    }
};
