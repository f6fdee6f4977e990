#pragma once

#include <QString>
#include <optional>

// Builds the base addresses of the ERP server and of the point-of-sale label service from the host
// texts that the user configured ("host", "host:port", "@host" for a remote host reached directly).
class ServiceAddress {
public:
    // Scheme, host and port of the ERP server for a company's local or remote host text. No
    // text gives "localhost"; a remote host goes through the tunnel service unless it starts with "@".
    static QString erpHost(const std::optional<QString>& hostText, bool local, bool tunnel2);
    // "http://host:port/remote", or the empty text when no host is set.
    static QString labelService(const QString& hostText);
};
