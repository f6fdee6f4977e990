#include "support/RecordingBleClient.h"

#include <QTimer>

class RecordingBleClient::RecordedConnection : public BleClient::Connection {
public:
    RecordedConnection(RecordingBleClient& client, QString deviceId, std::shared_ptr<Link> link)
        : m_client(client), m_deviceId(std::move(deviceId)), m_link(std::move(link)) {}
    ~RecordedConnection() override {
        m_link->open = false;
        m_client.calls << QStringLiteral("close:") + m_deviceId;
    }

private:
    RecordingBleClient& m_client;
    QString m_deviceId;
    std::shared_ptr<Link> m_link;
};

std::unique_ptr<BleClient::Connection> RecordingBleClient::connectTo(const QString& deviceId,
                                                                     UpdateHandler onUpdate) {
    calls << QStringLiteral("connect:") + deviceId;
    auto link = std::make_shared<Link>(Link{std::move(onUpdate)});
    m_last = link;
    if (connectsAtOnce)
        QTimer::singleShot(0, [weak = m_last] { deliver(weak, true); });
    return std::make_unique<RecordedConnection>(*this, deviceId, std::move(link));
}

void RecordingBleClient::report(bool connected) {
    deliver(m_last, connected);
}

void RecordingBleClient::deliver(const std::weak_ptr<Link>& weak, bool connected) {
    const auto link = weak.lock();
    if (link && link->open)
        link->onUpdate(connected);
}
