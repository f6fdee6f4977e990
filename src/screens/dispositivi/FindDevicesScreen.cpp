/*
 * Starts a Bluetooth LE scan in the constructor and turns its callbacks into three pieces of
 * state: the devices found, an error and an end flag. Each change throws the body away and builds
 * a new one from that state, so what is shown depends on the state alone.
 */
#include "screens/dispositivi/FindDevicesScreen.h"

#include "devices/BleScannerManager.h"
#include "screens/dispositivi/BluetoothBLETile.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentInfoWidget.h"
#include "widgets/ContentWaitWidget.h"

#include <QDebug>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

FindDevicesScreen::FindDevicesScreen(BleClient& client, bool isForSelect, QWidget* parent)
    : QWidget(parent), m_isForSelect(isForSelect), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("findDevices"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    redraw();
    // The callbacks hold a plain this. m_scan is the last member declared, so it is destroyed
    // before the lists and flags that they write to.
    m_scan = client.scan(BleScannerManager::bleScannerServiceUuid,
                         {[this](const BleClient::ScanResult& found) { onDevice(found); },
                          [this](const QString& error) { onError(error); },
                          [this] {
                              onFinished();
                          }});
}

void FindDevicesScreen::onDevice(const BleClient::ScanResult& found) {
    const bool known = std::any_of(m_devices.cbegin(), m_devices.cend(),
                                   [&found](const BtDeviceBLE& device) { return device.id == found.id; });
    // A device that advertises repeatedly is matched by id and causes no redraw; its entry keeps
    // the name of the first result.
    if (known)
        return;
    m_devices << BtDeviceBLE{found.id, found.name};
    redraw();
}

void FindDevicesScreen::onError(const QString& error) {
    qWarning().noquote() << "Bluetooth LE scan failed:" << error;
    m_error = error;
    redraw();
}

void FindDevicesScreen::onFinished() {
    m_ended = true;
    redraw();
}

void FindDevicesScreen::redraw() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        // Deletion waits for the event loop, so a body still handling an event is not destroyed
        // under it.
        m_body->deleteLater();
    }
    m_body = buildBody();
    m_layout->addWidget(m_body, 1);
}

QWidget* FindDevicesScreen::buildBody() const {
    // An error wins over devices already found. With no devices, the end flag decides between the
    // "none found" text and the wait indicator.
    if (m_error)
        return new ContentErrorWidget(scanErrorText);
    if (m_devices.isEmpty())
        return m_ended ? static_cast<QWidget*>(new ContentInfoWidget(noDeviceText)) : new ContentWaitWidget;
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const BtDeviceBLE& device : m_devices)
        column->addWidget(new BluetoothBLETile(device, m_isForSelect));
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("deviceList"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(rows);
    return scroll;
}
