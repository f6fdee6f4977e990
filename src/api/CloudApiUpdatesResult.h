#pragma once

#include "api/CloudApiDataResult.h"

class CloudApiUpdatesResult : public CloudApiDataResult<CloudApiUpdatesResult, qint64> {
public:
    // The SHA-256 of the update archive in hexadecimal, when the service gives one ("sha256").
    std::optional<QString> archiveSha256;

    static CloudApiUpdatesResult fromJson(const QJsonObject& map);
    // The value when it is an integer, else 0.
    static std::optional<qint64> readData(const QJsonValue& value);

    bool haveUpdates() const { return data.value_or(0) >= 1; }
};
