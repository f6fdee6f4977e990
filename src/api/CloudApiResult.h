#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The outcome of a cloud call: the service's own flags and texts, or a failure described in `message`.
class CloudApiResult {
public:
    bool success = false;
    std::optional<QString> message;
    std::optional<QString> error;

protected:
    void readFrom(const QJsonObject& map);
    void failWith(const QString& text);
};
