#pragma once

#include <QString>
#include <functional>
#include <memory>

// The Bluetooth LE client: connects to a device by its identifier and reports the state of the
// connection. One shared instance lives in the service registry.
class BleClient {
public:
    // An open connection attempt. Destroying it ends the connection; no update arrives after that.
    class Connection {
    public:
        virtual ~Connection() = default;
    };

    using UpdateHandler = std::function<void(bool connected)>;

    virtual ~BleClient() = default;

    // Starts connecting without waiting. Each change of the connection arrives later, on the main
    // loop, through `onUpdate`; so does a failure to connect (as "not connected").
    virtual std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) = 0;
};
