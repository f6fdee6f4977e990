#pragma once

#include "core/BleClient.h"

// The Bluetooth LE client of a build without a Bluetooth LE link: every attempt stays unconnected.
class InertBleClient : public BleClient {
public:
    std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) override;
};
