/*
 * Hands back a plain base Connection for any device and drops the update handler uncalled.
 */
#include "core/InertBleClient.h"

std::unique_ptr<BleClient::Connection> InertBleClient::connectTo(const QString&, UpdateHandler) {
    return std::make_unique<Connection>();
}
