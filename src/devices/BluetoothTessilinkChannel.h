#pragma once

#include "devices/TessilinkChannel.h"

#include <QPointer>
#include <chrono>
#include <memory>

class QBluetoothSocket;

// The "tessilink" channel on this machine's Bluetooth adapter: paired devices from the local adapter,
// one RFCOMM serial-port connection at a time, text written in code page 437. Without an adapter the
// list is empty and connecting answers false.
class BluetoothTessilinkChannel : public TessilinkChannel {
public:
    static constexpr std::chrono::seconds discoveryTimeout{15};
    static constexpr std::chrono::seconds connectTimeout{15};
    static constexpr std::chrono::seconds writeTimeout{10};

    BluetoothTessilinkChannel();
    ~BluetoothTessilinkChannel() override;

    QCoro::Task<QList<Device>> list() override;
    QCoro::Task<std::optional<bool>> connect(QString mac) override;
    QCoro::Task<std::optional<bool>> send(QString data) override;
    QCoro::Task<std::optional<bool>> close() override;

private:
    void dropSocket();

    QPointer<QBluetoothSocket> m_socket;
};
