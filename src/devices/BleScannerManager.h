#pragma once

#include "devices/BleClient.h"

#include <QBluetoothUuid>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

// Keeps the Bluetooth LE barcode scanner named in the preferences connected while the user works
// in a company, and announces each code it sends as a BarcodeScannedEvent. The event bus wiring
// connects it on login and resume, and disconnects it on logout and when the application stays in
// the background. A code longer than one notification (20 bytes at the default MTU) arrives in pieces:
// they are joined up to the carriage return or line feed that ends it, or, from a scanner that sends
// none, until it falls silent for `codeIdle`.
class BleScannerManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ isConnected NOTIFY connectedChanged)
public:
    // The service 0xFFF0 through which the scanner sends its codes.
    static inline const QBluetoothUuid bleScannerServiceUuid{quint16(0xfff0)};
    // The pieces of one code follow each other within a few connection intervals.
    static constexpr std::chrono::milliseconds codeIdle{150};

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
    void receive(const QByteArray& value);
    // Announces the code collected so far, if any.
    void endCode();
    void dropCode();

    BleClient& m_client;
    ScannerSource m_source;
    std::unique_ptr<BleClient::Connection> m_connection;
    bool m_connected = false;
    QByteArray m_code;
    QTimer m_idle;
};
