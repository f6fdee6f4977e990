#pragma once

#include "devices/BleClient.h"

#include <QBluetoothUuid>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// Keeps the Bluetooth LE barcode scanner named in the preferences connected while the user works
// in a company, and announces each code it sends as a BarcodeScannedEvent. The event bus wiring
// connects it on login and resume, and disconnects it on logout and when the application stays in
// the background.
class BleScannerManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
public:
    // The service 0xFFF0 through which the scanner sends its codes.
    static inline const QBluetoothUuid bleScannerServiceUuid{quint16(0xfff0)};

    // The scanner choice of the preferences.
    struct ScannerSetting {
        bool bluetooth = false; // the scanner type is Bluetooth LE
        QString deviceId;       // the stored scanner identifier, empty when none
    };
    using ScannerSource = std::function<ScannerSetting()>;

    explicit BleScannerManager(BleClient& client, QObject* parent = nullptr);

    bool isConnected() const { return m_connected; }

    // Where the scanner choice is read at each connect; without a source there is no scanner.
    void setScannerSource(ScannerSource source);

    // With a Bluetooth scanner chosen and an identifier stored, drops any current connection and
    // starts connecting to that scanner; otherwise nothing. Without a ready adapter it only logs.
    // Connection failures arrive later as updates, never to the caller.
    void connect();
    // Ends the connection, if any, and clears the connected flag.
    void disconnect();
    // While connected: discovers the scanner's services and listens to the codes of the scanner
    // service. Failures are logged here: the operation runs from the connection updates.
    QCoro::Task<> connectionChanged();

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    void onConnectionUpdate(bool connected);
    void setConnected(bool connected);
    static void announce(const QByteArray& value);

    BleClient& m_client;
    ScannerSource m_source;
    std::unique_ptr<BleClient::Connection> m_connection;
    bool m_connected = false;
};
