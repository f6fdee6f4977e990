#pragma once

#include <QCoro/QCoroTask>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <functional>
#include <memory>

// Reads the device's current position.
class LocationService {
public:
    static inline const QString serviceUnavailable =
        QStringLiteral("Servizio si localizzazione non disponibile");
    static inline const QString accessDenied = QStringLiteral("Accesso negato al servizio si localizzazione");
    static constexpr int timeoutMs = 30000;

    using SourceFactory = std::function<std::unique_ptr<QGeoPositionInfoSource>()>;

    // Replaces the platform's default source (tests); an empty factory restores it.
    static void setDefaultSourceFactory(SourceFactory factory);

    // The current position from the default source. Throws UserMessage `accessDenied`
    // when the application may not read the position, `serviceUnavailable` when there is no
    // location service or it gives no position.
    static QCoro::Task<QGeoPositionInfo> getLocationEx();
    // The same from the given source; none counts as no location service.
    static QCoro::Task<QGeoPositionInfo> getLocationEx(std::unique_ptr<QGeoPositionInfoSource> source);
};
