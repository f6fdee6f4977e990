/*
 * Asks a positioning source for a single position and returns it from a coroutine. The source's
 * update and error signals both finish one shared promise, which the coroutine awaits before
 * turning the stored outcome into a position or a UserMessage. The overload without arguments
 * supplies the default source.
 */
#include "shell/LocationService.h"

#include "core/UserMessage.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

namespace {
struct Outcome {
    QPromise<void> done;
    std::optional<QGeoPositionInfo> position;
    QGeoPositionInfoSource::Error error = QGeoPositionInfoSource::NoError;
};
} // namespace

QCoro::Task<QGeoPositionInfo> LocationService::getLocationEx() {
    co_return co_await getLocationEx(
        std::unique_ptr<QGeoPositionInfoSource>(QGeoPositionInfoSource::createDefaultSource(nullptr)));
}

QCoro::Task<QGeoPositionInfo> LocationService::getLocationEx(std::unique_ptr<QGeoPositionInfoSource> source) {
    if (!source)
        throw UserMessage(serviceUnavailable);

    auto outcome = std::make_shared<Outcome>();
    outcome->done.start();
    QObject::connect(source.get(), &QGeoPositionInfoSource::positionUpdated, source.get(),
                     [outcome](const QGeoPositionInfo& info) {
                         // The first signal decides; a later one must not replace the outcome
                         // already handed over.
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
    // Requested only once both handlers are connected, so that an early answer is not missed.
    source->requestUpdate(timeoutMs);
    co_await outcome->done.future();

    if (outcome->error == QGeoPositionInfoSource::AccessError)
        throw UserMessage(accessDenied);
    // An error other than AccessError leaves no position and is reported here as an unavailable
    // service.
    if (!outcome->position || !outcome->position->isValid())
        throw UserMessage(serviceUnavailable);
    co_return *outcome->position;
}
