#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class ViewContext;

// Hands telephone, e-mail and map links to the system. The map services' hosts come from the
// settings file ([maps] primaryHost, secondaryHost, primaryAppScheme); tests replace the opener.
class UrlLauncher {
public:
    using Opener = std::function<bool(const QUrl&)>;

    static inline const QString notAvailable = QStringLiteral("Funzione non disponibile");

    // An empty opener restores the system's (QDesktopServices).
    static void setOpener(Opener opener);

    // Opens the first link the system takes; when none, the plain toast "Funzione non disponibile".
    static bool openFirst(ViewContext& context, const QList<QUrl>& candidates);

    // Where a map opens: directions to the position when there is one, else a search of the address
    // (`geoAddress`, the address in its search form) when the street is not empty, else nothing.
    struct MapTarget {
        std::optional<std::pair<double, double>> position;
        QString indirizzo;
        QString geoAddress;
    };

    // The links of a telephone number, an e-mail address and a map; nothing for an empty value.
    static void openTelefono(ViewContext& context, const QString& number);
    static void openMail(ViewContext& context, const QString& eMail);
    // `withApp`: the primary service's application is tried first for a search.
    static void openMap(ViewContext& context, const MapTarget& target, bool withApp);

    // "tel:" with the digits of the number only; none for an empty number.
    static std::optional<QUrl> telUrl(const QString& number);
    // "mailto:" with the address percent-encoded, so that it cannot add headers; none when empty.
    static std::optional<QUrl> mailUrl(const QString& eMail);
    // Directions to the position: the primary service, then the secondary one.
    static QList<QUrl> directionsUrls(double latitude, double longitude);
    // A search of the address: the primary service's application when asked, its page, then the
    // secondary service.
    static QList<QUrl> searchUrls(const QString& address, bool withApp);
};
