#pragma once

#include "devices/BleClient.h"

#include <QPointer>
#include <chrono>

class QBluetoothLocalDevice;

// The Bluetooth LE client over this machine's Bluetooth adapter. Without an adapter its status is
// "unavailable": nothing connects and a scan ends at once with an error.
class LowEnergyBleClient : public BleClient {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds scanTimeout{10};
    // The longest wait for the device to list its services or the details of one.
    static constexpr std::chrono::seconds discoveryTimeout{15};

    explicit LowEnergyBleClient(QObject* parent = nullptr);

    AdapterStatus adapterStatus() const override { return m_status; }
    std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) override;
    std::unique_ptr<Scan> scan(QBluetoothUuid service, ScanHandlers handlers) override;

private:
    void updateStatus();

    QPointer<QBluetoothLocalDevice> m_adapter;
    AdapterStatus m_status = AdapterStatus::unknown;
};
