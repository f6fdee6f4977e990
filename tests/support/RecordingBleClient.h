#pragma once

#include "devices/BleClient.h"

#include <QStringList>
#include <memory>

// A Bluetooth LE client that records what it is asked ("connect:<id>", "close:<id>") and, unless
// told otherwise, reports each connection as connected on the next turn of the event loop. Its
// devices offer `services`; the scanner service, when among them, has a notifying characteristic
// unless `notifies` is false. Scans report what the test sends through the scan calls.
class RecordingBleClient : public BleClient {
public:
    AdapterStatus adapterStatus() const override { return m_status; }
    std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) override;
    std::unique_ptr<Scan> scan(QBluetoothUuid service, ScanHandlers handlers) override;

    void setAdapterStatus(AdapterStatus status);

    // Sends an update on the connection opened last, if it is still open.
    void report(bool connected);
    // Sends a value of the subscribed characteristic on the connection opened last, if it listens.
    void notify(const QByteArray& value);

    // What the running scan reports; nothing once it was stopped.
    void scanFinds(const ScanResult& device);
    void scanFails(const QString& error);
    void scanEnds();
    bool isScanning() const;

    QStringList calls;
    QList<QBluetoothUuid> scannedServices;
    QList<QBluetoothUuid> services{QBluetoothUuid(quint16(0xfff0))};
    QList<QBluetoothUuid> subscribedServices;
    bool connectsAtOnce = true;
    bool notifies = true;
    bool discoveryFails = false;

private:
    struct Link {
        UpdateHandler onUpdate;
        ValueHandler onValue;
        bool open = true;
    };
    struct RunningScan {
        ScanHandlers handlers;
        bool running = true;
    };
    class RecordedConnection;
    class RecordedScan;
    static void deliver(const std::weak_ptr<Link>& link, bool connected);

    AdapterStatus m_status = AdapterStatus::ready;
    std::weak_ptr<Link> m_last;
    std::weak_ptr<RunningScan> m_scan;
};
