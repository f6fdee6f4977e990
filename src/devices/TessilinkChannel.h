#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The far side of the "tessilink" channel: the link to the Bluetooth receipt printers. An absent answer
// (none) is the channel's way of saying it did not answer at all.
class TessilinkChannel {
public:
    // One paired device: a one-entry map from its MAC address to its name.
    using Device = QMap<QString, QString>;

    virtual ~TessilinkChannel() = default;

    // "list": the paired devices.
    virtual QCoro::Task<QList<Device>> list() = 0;
    // "connect": opens a serial connection to the device with that MAC address.
    virtual QCoro::Task<std::optional<bool>> connect(QString mac) = 0;
    // "send": writes the text to the open connection.
    virtual QCoro::Task<std::optional<bool>> send(QString data) = 0;
    // "close": closes the connection.
    virtual QCoro::Task<std::optional<bool>> close() = 0;
};
