#pragma once

#include <QString>
#include <QVariantMap>
#include <exception>
#include <optional>

// The outcome of an ERP call: whether the server carried the operation out and, when it did not,
// the Italian text to show. The kin of this record add the call's own data.
class ApiCommandResult {
public:
    bool result = false;
    QString error_msg; // null when there is none

    ApiCommandResult() = default;
    ApiCommandResult(bool result, QString errorMsg) : result(result), error_msg(std::move(errorMsg)) {}

    // Reads "result" (a JSON boolean, false when missing) and "error_msg" of a decoded answer;
    // throws JsonTypeError on a value of the wrong kind.
    static ApiCommandResult fromData(const QVariantMap& answer);
    // `result` false with the failure's text (OrvanePlusApi::_errorToString).
    static ApiCommandResult fromError(std::exception_ptr failure);

protected:
    // "data" when it is a JSON object, none when missing; any other kind throws JsonTypeError.
    static std::optional<QVariantMap> objectData(const QVariantMap& answer);
};
