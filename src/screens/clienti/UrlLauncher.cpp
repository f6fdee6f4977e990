#include "screens/clienti/UrlLauncher.h"

#include "core/AppPaths.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"

#include <QDesktopServices>
#include <QSettings>

namespace {
UrlLauncher::Opener& currentOpener() {
    static UrlLauncher::Opener opener;
    return opener;
}

QString mapSetting(const QString& key, const QString& fallback) {
    const QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
    const QString value = file.value(QStringLiteral("maps/") + key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

QString primaryHost() {
    return mapSetting(QStringLiteral("primaryHost"), QStringLiteral("https://www.google.com"));
}

QString secondaryHost() {
    return mapSetting(QStringLiteral("secondaryHost"), QStringLiteral("https://maps.apple.com"));
}

QString primaryAppScheme() {
    return mapSetting(QStringLiteral("primaryAppScheme"), QStringLiteral("comgooglemaps"));
}

QUrl encoded(const QString& text) {
    return QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
}

QString coordinate(double value) {
    return QString::number(value, 'g', 15);
}
} // namespace

void UrlLauncher::setOpener(Opener opener) {
    currentOpener() = std::move(opener);
}

bool UrlLauncher::openFirst(ViewContext& context, const QList<QUrl>& candidates) {
    const Opener& opener = currentOpener();
    for (const QUrl& url : candidates) {
        if (url.isValid() && (opener ? opener(url) : QDesktopServices::openUrl(url)))
            return true;
    }
    context.toast(notAvailable);
    return false;
}

std::optional<QUrl> UrlLauncher::telUrl(const QString& number) {
    if (number.isEmpty())
        return std::nullopt;
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return encoded(QStringLiteral("tel:") + digits);
}

std::optional<QUrl> UrlLauncher::mailUrl(const QString& eMail) {
    if (eMail.isEmpty())
        return std::nullopt;
    const QByteArray address = QUrl::toPercentEncoding(StringUtils::trim(eMail), "@");
    return QUrl::fromEncoded("mailto:" + address, QUrl::StrictMode);
}

QList<QUrl> UrlLauncher::directionsUrls(double latitude, double longitude) {
    const QString position = coordinate(latitude) + QLatin1Char(',') + coordinate(longitude);
    return {encoded(primaryHost() + QStringLiteral("/maps/dir/?api=1&destination=") + position),
            encoded(secondaryHost() + QStringLiteral("/?daddr=") + position + QStringLiteral("&z=10"))};
}

QList<QUrl> UrlLauncher::searchUrls(const QString& address, bool withApp) {
    const QString query = QString::fromLatin1(QUrl::toPercentEncoding(address));
    QList<QUrl> urls;
    if (withApp)
        urls << encoded(primaryAppScheme() + QStringLiteral("://?q=") + query);
    urls << encoded(primaryHost() + QStringLiteral("/maps/search/?api=1&query=") + query)
         << encoded(secondaryHost() + QStringLiteral("/?q=") + query);
    return urls;
}

void UrlLauncher::openTelefono(ViewContext& context, const QString& number) {
    if (const auto url = telUrl(number))
        openFirst(context, {*url});
}

void UrlLauncher::openMail(ViewContext& context, const QString& eMail) {
    if (const auto url = mailUrl(eMail))
        openFirst(context, {*url});
}

void UrlLauncher::openMap(ViewContext& context, const MapTarget& target, bool withApp) {
    if (target.position)
        openFirst(context, directionsUrls(target.position->first, target.position->second));
    else if (StringUtils::isNotEmpty(target.indirizzo))
        openFirst(context, searchUrls(target.geoAddress, withApp));
}
