#pragma once

#include <QBluetoothUuid>
#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// The Bluetooth LE client: the adapter's status, scans for the devices that advertise a service, and
// connections to a device by its identifier. One shared instance lives in the service registry.
class BleClient : public QObject {
    Q_OBJECT
public:
    enum class AdapterStatus { unknown, ready, off, unavailable };

    using UpdateHandler = std::function<void(bool connected)>;
    using ValueHandler = std::function<void(const QByteArray& value)>;

    // An open connection attempt. Destroying it ends the connection; no update or value arrives after
    // that.
    class Connection {
    public:
        virtual ~Connection() = default;
        // The identifiers of every service of the connected device; throws when the discovery fails.
        virtual QCoro::Task<QList<QBluetoothUuid>> discoverServices() = 0;
        // Listens to the first characteristic of the service that notifies: each value it sends arrives
        // through `onValue`. False when the service has no such characteristic; throws on failure.
        virtual QCoro::Task<bool> subscribe(QBluetoothUuid service, ValueHandler onValue) = 0;
    };

    // A device that a scan reported.
    struct ScanResult {
        QString id;
        QString name;
    };
    struct ScanHandlers {
        std::function<void(const ScanResult&)> onDevice;
        std::function<void(const QString& error)> onError;
        std::function<void()> onFinished;
    };
    // A running scan. Destroying it stops the scan; no handler runs after that.
    class Scan {
    public:
        virtual ~Scan() = default;
    };

    explicit BleClient(QObject* parent = nullptr) : QObject(parent) {}

    virtual AdapterStatus adapterStatus() const = 0;

    // Starts connecting without waiting. Each change of the connection arrives later, on the main
    // loop, through `onUpdate`; so does a failure to connect (as "not connected").
    virtual std::unique_ptr<Connection> connectTo(const QString& deviceId, UpdateHandler onUpdate) = 0;

    // Starts a scan for the devices that advertise the service; what it finds, a failure and its end
    // arrive later, on the main loop, through the handlers.
    virtual std::unique_ptr<Scan> scan(QBluetoothUuid service, ScanHandlers handlers) = 0;

Q_SIGNALS:
    void adapterStatusChanged(BleClient::AdapterStatus status);
};
