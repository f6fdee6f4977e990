#include "screens/clienti/LocationService.h"

#include "core/UserMessage.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace {
struct Outcome {
    QPromise<void> done;
    std::optional<QGeoPositionInfo> position;
    QGeoPositionInfoSource::Error error = QGeoPositionInfoSource::NoError;
};

LocationService::SourceFactory& sourceFactory() {
    static LocationService::SourceFactory factory;
    return factory;
}
} // namespace

void LocationService::setDefaultSourceFactory(SourceFactory factory) {
    sourceFactory() = std::move(factory);
}

QCoro::Task<QGeoPositionInfo> LocationService::getLocationEx() {
    std::unique_ptr<QGeoPositionInfoSource> source =
        sourceFactory()
            ? sourceFactory()()
            : std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr));
    auto reading = getLocationEx(std::move(source));
    co_return co_await std::move(reading);
}

QCoro::Task<QGeoPositionInfo> LocationService::getLocationEx(std::unique_ptr<QGeoPositionInfoSource> source) {
    if (!source)
        throw UserMessage(serviceUnavailable);

    auto outcome = std::make_shared<Outcome>();
    outcome->done.start();
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                     [outcome](const QGeoPositionInfo& info) {
                         if (outcome->done.future().isFinished())
                             return;
                         outcome->position = info;
                         outcome->done.finish();
                     });
    QObject::connect(source.get(), &QGeoPositionInfoSource::errorOccurred, source.get(),
                     [outcome](QGeoPositionInfoSource::Error error) {
                         if (outcome->done.future().isFinished())
                             return;
                         outcome->error = error;
                         outcome->done.finish();
                     });
    source->requestUpdate(timeoutMs);
    co_await outcome->done.future();

    if (outcome->error == QGeoPositionInfoSource::AccessError)
        throw UserMessage(accessDenied);
    if (!outcome->position || !outcome->position->isValid())
        throw UserMessage(serviceUnavailable);
    co_return *outcome->position;
}
