#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// What a successful cloud login gives: the bearer token and how long it lasts.
class CloudApiLoginResultData {
public:
    std::optional<QString> token;
    qint64 durationMs = 0;

    static CloudApiLoginResultData fromJson(const QJsonObject& map);
};
