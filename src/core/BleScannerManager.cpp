/*
 * Holds at most one scanner connection and announces its state only when it flips. The setting is
 * asked for at each connect(), so a changed device takes effect at the next call.
 */
#include "core/BleScannerManager.h"

BleScannerManager::BleScannerManager(BleClient& client, QObject* parent)
    : QObject(parent), m_client(client) {}

void BleScannerManager::setScannerSource(ScannerSource source) {
    m_source = std::move(source);
}

void BleScannerManager::connect() {
    const ScannerSetting setting = m_source ? m_source() : ScannerSetting{};
    if (!setting.bluetooth || setting.deviceId.trimmed().isEmpty())
        return;
    disconnect();
    m_connection = m_client.connectTo(setting.deviceId, [this](bool connected) { setConnected(connected); });
}

void BleScannerManager::disconnect() {
    // A destroyed connection sends no more updates, so the change to "not connected" has to be
    // reported by hand.
    m_connection.reset();
    setConnected(false);
}

void BleScannerManager::setConnected(bool connected) {
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged(connected);
}
