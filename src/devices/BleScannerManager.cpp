/*
 * Keeps one connection to the configured scanner and joins the bytes it sends into codes for the
 * event bus. connect() starts the attempt, a later update leads to connectionChanged(), which
 * subscribes, and receive() then gathers bytes in m_code. A line end or a pause of codeIdle closes
 * the code; a change of connection discards it.
 */
#include "devices/BleScannerManager.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/ScannedCode.h"

#include <QDebug>
#include <QPointer>
#include <utility>

BleScannerManager::BleScannerManager(BleClient& client, QObject* parent) : QObject(parent), m_client(client) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(codeIdle);
    QObject::connect(&m_idle, &QTimer::timeout, this, &BleScannerManager::endCode);
}

void BleScannerManager::setScannerSource(ScannerSource source) {
    m_source = std::move(source);
}

void BleScannerManager::connect() {
    const ScannerSetting setting = m_source ? m_source() : ScannerSetting{};
    if (!setting.bluetooth || setting.deviceId.trimmed().isEmpty())
        return;
    // Also sets m_connected to false, without which onConnectionUpdate() would ignore the new
    // connection's first success as a repeat.
    disconnect();
    if (m_client.adapterStatus() != BleClient::AdapterStatus::ready) {
        qWarning().noquote() << "Bluetooth LE scanner" << setting.deviceId
                             << "not connected: no Bluetooth adapter is ready";
        return;
    }
    m_connection =
        m_client.connectTo(setting.deviceId, [this](bool connected) { onConnectionUpdate(connected); });
}

void BleScannerManager::disconnect() {
    // The connection goes first, so that no value can arrive after the code is dropped.
    m_connection.reset();
    dropCode();
    setConnected(false);
}

void BleScannerManager::onConnectionUpdate(bool connected) {
    // A repeated "connected" would otherwise subscribe a second time.
    if (connected == m_connected)
        return;
    // Bytes from before the change must not be joined to those that come after it.
    dropCode();
    setConnected(connected);
    // Not awaited: the task goes on by itself and logs its own failures.
    connectionChanged();
}

QCoro::Task<> BleScannerManager::connectionChanged() {
    if (!m_connected || !m_connection)
        co_return;
    // The manager may be destroyed while the discovery is awaited, so `self` has to be tested
    // before a member is touched.
    QPointer<BleScannerManager> self(this);
    BleClient::Connection* connection = m_connection.get();
    try {
        auto discovery = connection->discoverServices();
        const QList<QBluetoothUuid> services = co_await std::move(discovery);
        // A disconnect meanwhile took the connection with it.
        if (!self || m_connection.get() != connection || !services.contains(bleScannerServiceUuid))
            co_return;
        // The connection, which the manager owns, delivers no value once it is gone.
        auto subscription =
            connection->subscribe(bleScannerServiceUuid, [this](const QByteArray& value) { receive(value); });
        // After this wait no member is used, so `self` needs no second test.
        const bool listening = co_await std::move(subscription);
        if (!listening)
            qWarning() << "Bluetooth LE scanner: its service sends no notifications";
    } catch (const std::exception& e) {
        qWarning().noquote() << "Bluetooth LE scanner not read:" << e.what();
    }
}

void BleScannerManager::receive(const QByteArray& value) {
    // Codes may be split over values: "12" followed by "34\r" gives 1234. With "\r\n" the second
    // byte ends an empty piece, which fires nothing.
    for (const char byte : value) {
        if (byte == '\r' || byte == '\n')
            endCode();
        else
            m_code += byte;
    }
    // Each value with an unfinished code restarts the timer, so the pause is measured from the
    // latest piece.
    if (m_code.isEmpty())
        m_idle.stop();
    else
        m_idle.start();
}

void BleScannerManager::endCode() {
    // When a line end closes the code, the timer may still run from an earlier value.
    m_idle.stop();
    // A piece with no character of a code (a lone separator, STX and ETX) is no code.
    const QString code = ScannedCode::text(QString::fromLatin1(std::exchange(m_code, {})));
    if (!code.isEmpty())
        eventbus().fire(BarcodeScannedEvent(code));
}

void BleScannerManager::dropCode() {
    m_idle.stop();
    m_code.clear();
}

void BleScannerManager::setConnected(bool connected) {
    if (m_connected == connected)
        return;
    // Set before the signal, so that a slot calling back into the manager meets the new state.
    m_connected = connected;
    Q_EMIT connectedChanged(connected);
}
