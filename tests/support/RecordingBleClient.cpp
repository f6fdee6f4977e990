/*
 * Stands in for a Bluetooth client by sharing small state records with the connections and scans
 * it hands out. The connection or scan object owns its record and the client keeps only a weak
 * pointer to the newest one, so destroying the object ends what the test can deliver to it.
 * Handlers passed in by the code under test are stored in these records and run when the test
 * reports something.
 */
#include "support/RecordingBleClient.h"

#include <QTimer>
#include <stdexcept>

class RecordingBleClient::RecordedConnection : public BleClient::Connection {
public:
    RecordedConnection(RecordingBleClient& client, QString deviceId, std::shared_ptr<Link> link)
        : m_client(client), m_deviceId(std::move(deviceId)), m_link(std::move(link)) {}
    // Writes into the client's record, so the client must outlive its connections.
    ~RecordedConnection() override {
        m_link->open = false;
        m_client.calls << QStringLiteral("close:") + m_deviceId;
    }

    QCoro::Task<QList<QBluetoothUuid>> discoverServices() override {
        // Thrown inside a coroutine, so the exception reaches whoever awaits the task.
        if (m_client.discoveryFails)
            throw std::runtime_error("discovery failed");
        co_return m_client.services;
    }

    QCoro::Task<bool> subscribe(QBluetoothUuid service, ValueHandler onValue) override {
        // Noted before the refusal, so a subscription answered with false is listed too.
        m_client.subscribedServices << service;
        if (!m_client.notifies)
            co_return false;
        m_link->onValue = std::move(onValue);
        co_return true;
    }

private:
    RecordingBleClient& m_client;
    QString m_deviceId;
    std::shared_ptr<Link> m_link;
};

class RecordingBleClient::RecordedScan : public BleClient::Scan {
public:
    explicit RecordedScan(std::shared_ptr<RunningScan> scan) : m_scan(std::move(scan)) {}
    ~RecordedScan() override { m_scan->running = false; }

private:
    std::shared_ptr<RunningScan> m_scan;
};

std::unique_ptr<BleClient::Connection> RecordingBleClient::connectTo(const QString& deviceId,
                                                                     UpdateHandler onUpdate) {
    calls << QStringLiteral("connect:") + deviceId;
    auto link = std::make_shared<Link>(Link{std::move(onUpdate), {}});
    // Replaces the earlier link: report() and notify() reach only the newest connection, even
    // while an older one is open.
    m_last = link;
    // Deferred so that the caller can hold the returned connection before the update comes. The
    // lambda has its own weak pointer, so a second connect does not redirect the first one's
    // update, and a connection closed by then gets none.
    if (connectsAtOnce)
        QTimer::singleShot(0, [weak = m_last] { deliver(weak, true); });
    return std::make_unique<RecordedConnection>(*this, deviceId, std::move(link));
}

std::unique_ptr<BleClient::Scan> RecordingBleClient::scan(QBluetoothUuid service, ScanHandlers handlers) {
    scannedServices << service;
    auto running = std::make_shared<RunningScan>(RunningScan{std::move(handlers)});
    m_scan = running;
    return std::make_unique<RecordedScan>(std::move(running));
}

void RecordingBleClient::setAdapterStatus(AdapterStatus status) {
    m_status = status;
    Q_EMIT adapterStatusChanged(status);
}

void RecordingBleClient::report(bool connected) {
    deliver(m_last, connected);
}

void RecordingBleClient::notify(const QByteArray& value) {
    const auto link = m_last.lock();
    if (link && link->open && link->onValue)
        link->onValue(value);
}

void RecordingBleClient::scanFinds(const ScanResult& device) {
    // The pointer locked for the call lives until the handler returns, so the handler may destroy
    // the scan.
    if (isScanning())
        m_scan.lock()->handlers.onDevice(device);
}

void RecordingBleClient::scanFails(const QString& error) {
    if (isScanning())
        m_scan.lock()->handlers.onError(error);
}

void RecordingBleClient::scanEnds() {
    // `running` stays set here; isScanning() turns false only when the scan object is destroyed.
    if (isScanning())
        m_scan.lock()->handlers.onFinished();
}

bool RecordingBleClient::isScanning() const {
    const auto scan = m_scan.lock();
    return scan && scan->running;
}

void RecordingBleClient::deliver(const std::weak_ptr<Link>& weak, bool connected) {
    const auto link = weak.lock();
    if (link && link->open)
        link->onUpdate(connected);
}
