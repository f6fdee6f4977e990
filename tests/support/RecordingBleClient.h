#pragma once

#include "core/BleClient.h"

#include <QStringList>
#include <memory>

// A Bluetooth LE client that records what it is asked ("connect:<id>", "close:<id>") and, unless
// told otherwise, reports each connection as connected on the next turn of the event loop.
class RecordingBleClient : public BleClient {
public:
    std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) override;

    // Sends an update on the connection opened last, if it is still open.
    void report(bool connected);

    QStringList calls;
    bool connectsAtOnce = true;

private:
    struct Link {
        UpdateHandler onUpdate;
        bool open = true;
    };
    class RecordedConnection;
    static void deliver(const std::weak_ptr<Link>& link, bool connected);

    std::weak_ptr<Link> m_last;
};
