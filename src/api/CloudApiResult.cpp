/*
 * Fills the fields shared by the cloud results, either from an answer or from a local failure.
 * Only a JSON boolean true counts as success; texts of another type become none.
 */
#include "api/CloudApiResult.h"

namespace {
std::optional<QString> optionalText(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}
} // namespace

void CloudApiResult::readFrom(const QJsonObject& map) {
    success = map.value(QStringLiteral("success")).toBool(false);
    message = optionalText(map.value(QStringLiteral("message")));
    error = optionalText(map.value(QStringLiteral("error")));
}

void CloudApiResult::failWith(const QString& text) {
    success = false;
    message = text;
    error = QStringLiteral("invalid_reponse");
}
