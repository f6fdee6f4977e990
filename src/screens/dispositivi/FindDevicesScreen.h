#pragma once

#include "devices/BleClient.h"
#include "devices/BtDeviceBLE.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

// The Bluetooth LE discovery page: scans, from its set-up until it closes, for the devices that
// advertise the scanner service, and lists each one once.
class FindDevicesScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString scanErrorText =
        QStringLiteral("Impossibile eseguire la scansione dei dispositivi bluetooth.");
    static inline const QString noDeviceText = QStringLiteral("Nessun dispositivo trovato");

    FindDevicesScreen(BleClient& client, bool isForSelect, QWidget* parent = nullptr);

    const QList<BtDeviceBLE>& devices() const { return m_devices; }

private:
    void onDevice(const BleClient::ScanResult& found);
    void onError(const QString& error);
    void onFinished();
    void redraw();
    QWidget* buildBody() const;

    bool m_isForSelect;
    QList<BtDeviceBLE> m_devices;
    std::optional<QString> m_error;
    bool m_ended = false;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    std::unique_ptr<BleClient::Scan> m_scan;
};
