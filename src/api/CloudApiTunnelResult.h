#pragma once

#include "api/CloudApiDataResult.h"

class CloudApiTunnelResult : public CloudApiDataResult<CloudApiTunnelResult, bool> {
public:
    // True when the value is a map whose "version" is greater than 1.
    static std::optional<bool> readData(const QJsonValue& value);

    bool useTunnel2() const { return data.value_or(false); }
};
