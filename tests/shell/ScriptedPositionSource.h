/*
 * Answers each requestUpdate with the position given at construction, or with the given error when
 * there is none. Continuous updates do nothing, and no last known position is offered.
 */
#pragma once

#include <QGeoPositionInfoSource>
#include <QTimer>
#include <optional>

// A position source whose answer the test chooses; it answers on the next event-loop pass.
class ScriptedPositionSource : public QGeoPositionInfoSource {
public:
    explicit ScriptedPositionSource(std::optional<QGeoPositionInfo> position, Error failure = NoError)
        : QGeoPositionInfoSource(nullptr), position(std::move(position)), failure(failure) {}

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return failure; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int) override {
        // The answer is posted, so a caller may still connect its slots after the request. With
        // this as the context object, a source deleted in the meantime answers nothing.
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
