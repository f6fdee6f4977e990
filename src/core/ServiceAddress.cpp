/*
 * Turns host texts into base addresses: a text is split into host and port, then used directly
 * over http or, for a remote ERP host without "@", made into an https tunnel name, which drops the
 * port.
 */
#include "core/ServiceAddress.h"

#include "core/DeploymentSettings.h"
#include "core/Environment.h"
#include "core/StringUtils.h"

namespace {
const QString localhost = QStringLiteral("localhost");

struct HostAndPort {
    QString host;
    QString port;
};

// The host before the first ":", the port between the first and a second ":".
HostAndPort split(const QString& text, const QString& defaultPort) {
    const QChar colon = QLatin1Char(':');
    if (!text.contains(colon))
        return {text, defaultPort};
    return {text.section(colon, 0, 0), text.section(colon, 1, 1)};
}

QString tunnelAddress(const QString& host, bool tunnel2) {
    // In the DEV environment the second tunnel is used whatever the caller asks.
    const bool second = tunnel2 || environment() == Environment::DEV;
    return QStringLiteral("https://%1.tunnel%2.%3")
        .arg(host, second ? QStringLiteral("2") : QString(), DeploymentSettings::tunnelBaseDomain());
}
} // namespace

QString ServiceAddress::erpHost(const std::optional<QString>& hostText, bool local, bool tunnel2) {
    if (!hostText)
        return localhost;
    auto [host, port] = split(*hostText, QStringLiteral("3434"));
    const bool direct = !local && host.startsWith(QLatin1Char('@'));
    if (direct)
        host.remove(0, 1);
    // Tested after the "@" is removed, so a lone "@" also ends up as localhost.
    if (host.isEmpty())
        host = localhost;
    if (local || direct)
        return QStringLiteral("http://%1:%2").arg(host, port);
    return tunnelAddress(host, tunnel2);
}

QString ServiceAddress::labelService(const QString& hostText) {
    const auto [host, port] = split(hostText, QStringLiteral("3437"));
    if (StringUtils::isEmpty(host))
        return {};
    return QStringLiteral("http://%1:%2/remote").arg(host, port);
}
