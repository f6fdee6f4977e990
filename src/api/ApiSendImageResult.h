#pragma once

#include "api/ApiModelResult.h"

// The answer to the upload of an article image: the image's id, its revision and whether it became
// the article's main image.
class ApiSendImageResult : public ApiModelResult {
public:
    std::optional<qint64> id;
    QString rv; // null when none
    bool isMain = false;

    ApiSendImageResult() = default;
    explicit ApiSendImageResult(ApiCommandResult base) : ApiModelResult(std::move(base)) {}

    // When `result` is true "data" must be there.
    static ApiSendImageResult fromData(const QVariantMap& answer);
};
