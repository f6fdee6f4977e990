/*
 * Turns Qt's signal-driven Bluetooth LE classes into connection and scan objects that start
 * working when built and stop when destroyed. The owner of a connection awaits discoverServices()
 * and then subscribe() for one of the services found; both wait on an Outcome, which reduces
 * several signals and a time-out to one future. A scan reports devices by an id string that
 * connectTo() can read back. Separately, the client follows the adapter's host mode and signals a
 * status only when it changes.
 */
#include "devices/LowEnergyBleClient.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QPromise>
#include <QTimer>
#include <stdexcept>

namespace {
// Settles once: true at the first success, false at a failure, a time-out or when the sender goes.
class Outcome {
public:
    explicit Outcome(QObject* sender, std::chrono::milliseconds timeout)
        : m_promise(std::make_shared<QPromise<bool>>()) {
        m_promise->start();
        QObject::connect(sender, &QObject::destroyed, [promise = m_promise] { settle(*promise, false); });
        QTimer::singleShot(timeout, sender, [promise = m_promise] { settle(*promise, false); });
    }
    std::function<void()> succeed() const {
        return [promise = m_promise] {
            settle(*promise, true);
        };
    }
    std::function<void()> fail() const {
        return [promise = m_promise] {
            settle(*promise, false);
        };
    }
    QFuture<bool> future() const { return m_promise->future(); }

private:
    // Several triggers share the promise, and those that come after the first find it finished: an
    // error after 2 s settles it as false, and the timer that fires at 15 s then changes nothing.
    static void settle(QPromise<bool>& promise, bool result) {
        if (promise.future().isFinished())
            return;
        promise.addResult(result);
        promise.finish();
    }
    // Shared because the connected lambdas can outlive the Outcome, a local of the awaiting
    // coroutine that goes when the coroutine ends.
    std::shared_ptr<QPromise<bool>> m_promise;
};

QBluetoothDeviceInfo deviceOf(const QString& deviceId) {
    // Linux names devices by their address, other systems by an identifier of their own.
    const QBluetoothAddress address(deviceId);
    QBluetoothDeviceInfo info = address.isNull()
                                    ? QBluetoothDeviceInfo(QBluetoothUuid(deviceId), QString(), 0)
                                    : QBluetoothDeviceInfo(address, QString(), 0);
    // An info built by hand carries no record of a scan, so it has to be marked as a Low Energy
    // device here.
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

class LowEnergyConnection : public BleClient::Connection {
public:
    LowEnergyConnection(const QString& deviceId, BleClient::UpdateHandler onUpdate)
        : m_controller(QLowEnergyController::createCentral(deviceOf(deviceId))) {
        // The signals are connected before connectToDevice(), so an early failure is reported too.
        // An error and a disconnection both report false, so the handler must bear more than one
        // false in a row.
        QObject::connect(m_controller, &QLowEnergyController::connected, [onUpdate] { onUpdate(true); });
        QObject::connect(m_controller, &QLowEnergyController::disconnected, [onUpdate] { onUpdate(false); });
        QObject::connect(m_controller, &QLowEnergyController::errorOccurred,
                         [controller = m_controller.data(), onUpdate](QLowEnergyController::Error) {
                             qWarning().noquote()
                                 << "Bluetooth LE connection failed:" << controller->errorString();
                             onUpdate(false);
                         });
        m_controller->connectToDevice();
    }

    ~LowEnergyConnection() override {
        if (!m_controller)
            return;
        // No update may arrive once the connection is gone.
        QObject::disconnect(m_controller, nullptr, nullptr, nullptr);
        m_controller->disconnectFromDevice();
        // Deferred deletion lets the owner drop the connection from inside an update, while the
        // controller is still emitting the signal that led there.
        m_controller->deleteLater();
    }

    QCoro::Task<QList<QBluetoothUuid>> discoverServices() override {
        // The coroutine keeps its own guarded pointer, because the connection object may be
        // destroyed during the wait; after the co_await nothing here touches a member.
        QPointer<QLowEnergyController> controller = m_controller;
        Outcome outcome(controller, LowEnergyBleClient::discoveryTimeout);
        QObject::connect(controller, &QLowEnergyController::discoveryFinished, controller, outcome.succeed());
        QObject::connect(controller, &QLowEnergyController::errorOccurred, controller, outcome.fail());
        controller->discoverServices();
        QFuture<bool> settled = outcome.future();
        const bool discovered = co_await std::move(settled);
        if (!discovered || !controller)
            throw std::runtime_error("service discovery failed");
        co_return controller->services();
    }

    QCoro::Task<bool> subscribe(QBluetoothUuid serviceId, BleClient::ValueHandler onValue) override {
        QPointer<QLowEnergyController> controller = m_controller;
        // The controller knows a service only after discoverServices() has finished, so that call
        // comes first; otherwise the result is null. The controller is the parent, so the service
        // and its value handler last beyond this coroutine.
        QPointer<QLowEnergyService> service = controller->createServiceObject(serviceId, controller);
        if (!service)
            throw std::runtime_error("service not found");
        Outcome outcome(service, LowEnergyBleClient::discoveryTimeout);
        QObject::connect(service, &QLowEnergyService::stateChanged, service,
                         [done = outcome.succeed()](QLowEnergyService::ServiceState state) {
                             // The state also passes through the discovery in progress;
                             // characteristics can be listed only once the details are there.
                             if (state == QLowEnergyService::RemoteServiceDiscovered)
                                 done();
                         });
        QObject::connect(service, &QLowEnergyService::errorOccurred, service, outcome.fail());
        service->discoverDetails();
        QFuture<bool> settled = outcome.future();
        const bool discovered = co_await std::move(settled);
        if (!discovered || !service)
            throw std::runtime_error("service details not discovered");
        co_return listen(*service, std::move(onValue));
    }

private:
    // Listens to the first characteristic that can notify and ignores later ones; false when the
    // service has none. True means that the handler is attached, not that the device has confirmed
    // the descriptor write.
    static bool listen(QLowEnergyService& service, BleClient::ValueHandler onValue) {
        for (const QLowEnergyCharacteristic& characteristic : service.characteristics()) {
            if (!(characteristic.properties() & QLowEnergyCharacteristic::Notify))
                continue;
            const QBluetoothUuid id = characteristic.uuid();
            QObject::connect(&service, &QLowEnergyService::characteristicChanged, &service,
                             [id, onValue](const QLowEnergyCharacteristic& changed, const QByteArray& value) {
                                 // The signal covers the whole service, so changes of its other
                                 // characteristics are filtered out by id.
                                 if (changed.uuid() == id)
                                     onValue(value);
                             });
            const QLowEnergyDescriptor configuration =
                characteristic.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
            // A device sends notifications only after this descriptor enables them. The handler is
            // connected before the write, so the first value is not missed.
            if (configuration.isValid())
                service.writeDescriptor(configuration, QLowEnergyCharacteristic::CCCDEnableNotification);
            return true;
        }
        return false;
    }

    QPointer<QLowEnergyController> m_controller;
};

class LowEnergyScan : public BleClient::Scan {
public:
    LowEnergyScan(QBluetoothUuid service, BleClient::ScanHandlers handlers)
        : m_agent(new QBluetoothDeviceDiscoveryAgent) {
        m_agent->setLowEnergyDiscoveryTimeout(
            int(std::chrono::milliseconds(LowEnergyBleClient::scanTimeout).count()));
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered,
                         [service, onDevice = handlers.onDevice](const QBluetoothDeviceInfo& info) {
                             // Only devices that advertise the service are reported. The id is the
                             // address or, where the system hides it, the UUID without braces: the
                             // two forms deviceOf() tells apart.
                             if (info.serviceUuids().contains(service))
                                 onDevice({info.address().isNull()
                                               ? info.deviceUuid().toString(QUuid::WithoutBraces)
                                               : info.address().toString(),
                                           info.name()});
                         });
        QObject::connect(
            m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred,
            [agent = m_agent.data(), onError = handlers.onError] { onError(agent->errorString()); });
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, handlers.onFinished);
        QObject::connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, handlers.onFinished);
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    ~LowEnergyScan() override {
        if (!m_agent)
            return;
        // Comes before stop(), whose canceled signal would otherwise call onFinished for a scan
        // that its owner has already dropped.
        QObject::disconnect(m_agent, nullptr, nullptr, nullptr);
        m_agent->stop();
        m_agent->deleteLater();
    }

private:
    QPointer<QBluetoothDeviceDiscoveryAgent> m_agent;
};
} // namespace

LowEnergyBleClient::LowEnergyBleClient(QObject* parent)
    : BleClient(parent), m_adapter(new QBluetoothLocalDevice(this)) {
    connect(m_adapter, &QBluetoothLocalDevice::hostModeStateChanged, this, &LowEnergyBleClient::updateStatus);
    // Replaces the initial "unknown". The signal goes out before a caller holds the object, so the
    // starting status must be read from adapterStatus().
    updateStatus();
}

void LowEnergyBleClient::updateStatus() {
    // Validity is tested first, since the host mode means nothing without an adapter. Every mode
    // other than powered off counts as ready.
    const AdapterStatus status = !m_adapter->isValid() ? AdapterStatus::unavailable
                                 : m_adapter->hostMode() == QBluetoothLocalDevice::HostPoweredOff
                                     ? AdapterStatus::off
                                     : AdapterStatus::ready;
    // A change from connectable to discoverable, for example, changes the host mode but leaves the
    // status at ready, so no signal follows.
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT adapterStatusChanged(status);
}

std::unique_ptr<BleClient::Connection> LowEnergyBleClient::connectTo(const QString& deviceId,
                                                                     UpdateHandler onUpdate) {
    return std::make_unique<LowEnergyConnection>(deviceId, std::move(onUpdate));
}

std::unique_ptr<BleClient::Scan> LowEnergyBleClient::scan(QBluetoothUuid service, ScanHandlers handlers) {
    return std::make_unique<LowEnergyScan>(std::move(service), std::move(handlers));
}
