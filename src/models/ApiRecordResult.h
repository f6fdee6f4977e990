#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiModelResult.h"

#include <optional>

// The record of an object answer of the ERP server, read by T::fromJson from "data". An answer whose data
// cannot be read is the error record of that failure, with the failure's own text.
template <typename T> class ApiRecordResult : public ApiCommandResult {
public:
    std::optional<T> record;

    ApiRecordResult() = default;
    explicit ApiRecordResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    static ApiRecordResult fromModel(const ApiModelResult& answer) {
        try {
            ApiRecordResult result{ApiCommandResult(answer)};
            if (answer.result && answer.data)
                result.record = T::fromJson(*answer.data);
            return result;
        } catch (...) {
            return ApiRecordResult(ApiCommandResult::fromError(std::current_exception()));
        }
    }
};
