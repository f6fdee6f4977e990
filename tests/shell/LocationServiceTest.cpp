/*
 * Checks what LocationService::getLocationEx yields when its position source answers and when it
 * fails. ScriptedSource is built with either a position or an error and handed over through a
 * unique_ptr, so the service owns it from then on. The tests wait for the returned task, directly
 * for the position or through failureOf for the text of the failure.
 */
#include "shell/LocationService.h"
#include "QtPrinters.h"
#include "UserMessageOf.h"

#include <QGeoCoordinate>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// A position source whose answer the test chooses; it answers on the next event-loop pass.
class ScriptedSource : public QGeoPositionInfoSource {
public:
    explicit ScriptedSource(std::optional<QGeoPositionInfo> position, Error failure = NoError)
        : QGeoPositionInfoSource(nullptr), position(std::move(position)), failure(failure) {}

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return failure; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override {
        // The zero timer holds the answer back until control returns to the event loop, so a
        // caller that connects its slots only after requestUpdate still gets the signal. With this
        // as the context object, the answer is dropped if the source is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (position)
                Q_EMIT positionUpdated(*position);
            else
                Q_EMIT errorOccurred(failure);
        });
    }

private:
    std::optional<QGeoPositionInfo> position;
    Error failure;
};

QString failureOf(std::unique_ptr<QGeoPositionInfoSource> source) {
    return userMessageOf(LocationService::getLocationEx(std::move(source)));
}
} // namespace

TEST(LocationService, GivesTheCurrentPosition) {
    const QGeoPositionInfo here(QGeoCoordinate(45.4642, 9.19), QDateTime::currentDateTime());
    const QGeoPositionInfo position =
        QCoro::waitFor(LocationService::getLocationEx(std::make_unique<ScriptedSource>(here)));
    EXPECT_DOUBLE_EQ(position.coordinate().latitude(), 45.4642);
    EXPECT_DOUBLE_EQ(position.coordinate().longitude(), 9.19);
}

TEST(LocationService, FailuresCarryTheirTexts) {
    const QString unavailable = QStringLiteral("Servizio si localizzazione non disponibile");
    // A null source, a closed source and a timeout share one text; of the cases here only
    // AccessError gets its own.
    EXPECT_EQ(failureOf(nullptr), unavailable);
    EXPECT_EQ(failureOf(std::make_unique<ScriptedSource>(std::nullopt, QGeoPositionInfoSource::ClosedError)),
              unavailable);
    EXPECT_EQ(
        failureOf(std::make_unique<ScriptedSource>(std::nullopt, QGeoPositionInfoSource::UpdateTimeoutError)),
        unavailable);
    EXPECT_EQ(failureOf(std::make_unique<ScriptedSource>(std::nullopt, QGeoPositionInfoSource::AccessError)),
              QStringLiteral("Accesso negato al servizio si localizzazione"));
}
