#pragma once

#include "devices/BtDeviceBLE.h"
#include "widgets/InkWell.h"

// The row of a discovered Bluetooth LE device: its name (its identifier when it has none) above its
// identifier. In select mode a tap closes the selection page with the device.
class BluetoothBLETile : public InkWell {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    BluetoothBLETile(BtDeviceBLE device, bool isForSelect, QWidget* parent = nullptr);
};
