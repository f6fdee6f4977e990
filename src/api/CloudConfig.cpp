/*
 * Loads the cloud settings from the "deployment" group of the preferences file. A missing or
 * refused address leaves the base URL unset, while the token and password are still returned.
 */
#include "api/CloudConfig.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QHostAddress>
#include <QSettings>

CloudConfig CloudConfig::load() {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("deployment"));
    CloudConfig config;
    config.clientToken = settings.value(QStringLiteral("cloudClientToken")).toString();
    config.loginPassword = settings.value(QStringLiteral("cloudLoginPassword")).toString();
    const QString address = settings.value(QStringLiteral("cloudBaseUrl")).toString().trimmed();
    if (address.isEmpty())
        return config;
    const QUrl url(address, QUrl::StrictMode);
    // The trailing slash goes because CloudApi::request() appends paths that begin with one.
    if (isAcceptableAddress(url))
        config.baseUrl = url.adjusted(QUrl::StripTrailingSlash);
    else
        qWarning() << "The cloud service address is not an HTTPS address: the cloud service stays off";
    return config;
}

bool CloudConfig::isAcceptableAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}
