#pragma once

#include "api/ApiCommandResult.h"
#include "core/OVDateTime.h"

// The answer to the sending of a goods verification: when it was taken as sent.
class ApiSendVerificaDocResult : public ApiCommandResult {
public:
    std::optional<OVDateTime> sentAt;

    ApiSendVerificaDocResult() = default;
    explicit ApiSendVerificaDocResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    // "sentAt" is read only when `result` is true: a date-time text, none for anything else.
    static ApiSendVerificaDocResult fromData(const QVariantMap& answer);
};
