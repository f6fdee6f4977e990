/*
 * Gives the generic model answer a type of its own: fromData parses through ApiModelResult, and
 * the constructor from a model takes over its contents.
 */
#pragma once

#include "api/ApiModelResult.h"

// The pre-order the server stored, under "data".
class ApiPreOrdineResult : public ApiModelResult {
public:
    ApiPreOrdineResult() = default;
    explicit ApiPreOrdineResult(ApiCommandResult base) : ApiModelResult(std::move(base)) {}
    explicit ApiPreOrdineResult(ApiModelResult model) : ApiModelResult(std::move(model)) {}

    static ApiPreOrdineResult fromData(const QVariantMap& answer) {
        return ApiPreOrdineResult(ApiModelResult::fromData(answer));
    }
};
