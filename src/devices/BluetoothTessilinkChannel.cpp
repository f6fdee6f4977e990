/*
 * Scans for classic Bluetooth devices, keeps those paired with the adapter, and writes text to one
 * of them over a serial-port socket. A successful connect leaves the socket in m_socket, where
 * send needs it still connected and close lets it go. The waits suspend the coroutine, and the
 * socket can be dropped meanwhile, so connect and send hold it through a QPointer and test that
 * again after resuming.
 */
#include "devices/BluetoothTessilinkChannel.h"

#include "core/SignalWait.h"
#include "devices/CodePage437.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothSocket>
#include <QBluetoothUuid>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>

namespace {
constexpr std::chrono::milliseconds discoveryPoll{200};

bool haveAdapter() {
    return QBluetoothLocalDevice().isValid();
}

// Service lookup, connecting and closing are passing states; these two are where the wait in
// connect ends, with success or failure.
bool isSettled(QBluetoothSocket::SocketState state) {
    return state == QBluetoothSocket::SocketState::ConnectedState ||
           state == QBluetoothSocket::SocketState::UnconnectedState;
}
} // namespace

BluetoothTessilinkChannel::BluetoothTessilinkChannel() = default;

BluetoothTessilinkChannel::~BluetoothTessilinkChannel() {
    dropSocket();
}

// Deletion is left to the event loop because a connect or send may still be suspended on a signal
// of this socket. Clearing the pointer at once lets the next connect begin with a new one.
void BluetoothTessilinkChannel::dropSocket() {
    if (!m_socket)
        return;
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

QCoro::Task<QList<TessilinkChannel::Device>> BluetoothTessilinkChannel::list() {
    QList<Device> devices;
    if (!haveAdapter())
        co_return devices;
    auto agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
    QPointer<QBluetoothDeviceDiscoveryAgent> watched = agent.get();
    agent->start(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
    // Finishing, failing and cancelling all end the discovery; polled, since each says so differently.
    const QDeadlineTimer deadline(discoveryTimeout);
    while (watched && watched->isActive() && !deadline.hasExpired())
        co_await QCoro::sleepFor(discoveryPoll);
    if (!watched)
        co_return devices;
    watched->stop();
    const QBluetoothLocalDevice adapter;
    // A scan cut off by the deadline still gives the devices found up to then.
    for (const QBluetoothDeviceInfo& info : watched->discoveredDevices()) {
        if (adapter.pairingStatus(info.address()) == QBluetoothLocalDevice::Unpaired)
            continue;
        devices.append(Device{{info.address().toString(), info.name()}});
    }
    co_return devices;
}

QCoro::Task<std::optional<bool>> BluetoothTessilinkChannel::connect(QString mac) {
    dropSocket();
    const QBluetoothAddress address(mac);
    // Text that does not parse as a Bluetooth address gives a null one, refused here before a
    // socket is made.
    if (address.isNull() || !haveAdapter())
        co_return false;
    m_socket = new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol);
    QPointer<QBluetoothSocket> socket = m_socket;
    socket->connectToService(address, QBluetoothUuid(QBluetoothUuid::ServiceClassUuid::SerialPort));
    while (socket && !isSettled(socket->state())) {
        // The timeout starts afresh with each state change: an attempt that passes through two
        // waits can last nearly 30 seconds, not 15.
        SignalWait changed(socket.data(), &QBluetoothSocket::stateChanged, connectTimeout);
        if (!(co_await changed))
            break;
    }
    const bool connected = socket && socket->state() == QBluetoothSocket::SocketState::ConnectedState;
    if (!connected)
        dropSocket();
    co_return connected;
}

QCoro::Task<std::optional<bool>> BluetoothTessilinkChannel::send(QString data) {
    QPointer<QBluetoothSocket> socket = m_socket;
    if (!socket || socket->state() != QBluetoothSocket::SocketState::ConnectedState)
        co_return false;
    const QByteArray bytes = CodePage437::encode(data);
    if (socket->write(bytes) != bytes.size())
        co_return false;
    // The write above only queues the bytes, so success has to wait until the queue drains. Each
    // written chunk restarts the 10 seconds, which lets a long text on a slow link finish.
    while (socket && socket->bytesToWrite() > 0 &&
           socket->state() == QBluetoothSocket::SocketState::ConnectedState) {
        SignalWait written(socket.data(), &QBluetoothSocket::bytesWritten, writeTimeout);
        if (!(co_await written))
            co_return false;
    }
    // The loop also ends when the link falls, so the state decides the answer, not the empty
    // queue.
    co_return socket && socket->state() == QBluetoothSocket::SocketState::ConnectedState;
}

// Answers whether a socket was held, even one whose link had already fallen; it is read before
// dropSocket clears the pointer.
QCoro::Task<std::optional<bool>> BluetoothTessilinkChannel::close() {
    const bool wasOpen = m_socket != nullptr;
    if (m_socket)
        m_socket->disconnectFromService();
    dropSocket();
    co_return wasOpen;
}
