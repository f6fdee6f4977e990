#pragma once

#include "api/ErpResponse.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// A failure of the HTTP transport: no answer, or an answer whose status is outside 200-299.
class ErpTransportError : public std::exception {
public:
    enum class Kind {
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadResponse, // carries the answer
        HostLookupFailed,
        ConnectionRefused,
        ConnectionFailed, // any other socket-level failure
        Unknown,          // a failure of no known kind, without a socket error behind it
        Cancelled,        // the caller gave the request up
    };

    ErpTransportError(Kind kind, QString description, QString cause = {},
                      std::optional<ErpResponse> response = std::nullopt);

    Kind kind() const { return m_kind; }
    const QString& description() const { return m_description; }
    // The message of the underlying error, when there is one.
    const QString& cause() const { return m_cause; }
    const std::optional<ErpResponse>& response() const { return m_response; }

    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QString m_cause;
    std::optional<ErpResponse> m_response;
    QByteArray m_utf8;
};
