#pragma once

#include "devices/TessilinkChannel.h"

#include <memory>

// The client of the "tessilink" channel. Without an installed channel every call throws, as a channel
// that nobody serves does.
class Tessilink {
public:
    // Replaces the channel; none removes it.
    static void install(std::shared_ptr<TessilinkChannel> channel);

    static QCoro::Task<QList<TessilinkChannel::Device>> devicesList();
    static QCoro::Task<std::optional<bool>> connect(QString mac);
    static QCoro::Task<std::optional<bool>> send(QString data);
    static QCoro::Task<std::optional<bool>> close();

private:
    static std::shared_ptr<TessilinkChannel>& installed();
    static std::shared_ptr<TessilinkChannel> channel();
};
