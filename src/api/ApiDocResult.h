#pragma once

#include "api/ApiCommandResult.h"

#include <QList>

// A document read from the server: the header's API map and its rows' API maps, in order. The
// model layer turns them into the document record.
class ApiDocResult : public ApiCommandResult {
public:
    struct Doc {
        QVariantMap header;
        QList<QVariantMap> rows;
    };

    // Always present in a record built from an answer; none only in the record that
    // OrvanePlusApi::execute gives when the fetch failed.
    std::optional<Doc> doc;

    ApiDocResult() = default;
    explicit ApiDocResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    // Throws ApiError ("Documento non trovato") when the answer has no "data" object, whatever its
    // "result", and JsonTypeError when "data" has no "rows" list of objects.
    static ApiDocResult fromData(const QVariantMap& answer);

private:
    static Doc _processDocT(const std::optional<QVariantMap>& data);
    static QList<QVariantMap> _processRows(const QVariantMap& data);
};
