#pragma once

#include "devices/TessilinkChannel.h"

#include <QStringList>
#include <chrono>
#include <optional>
#include <vector>

// A "tessilink" channel that records every call and every text sent with the time it arrived, and can
// refuse a send or fail the connection.
class RecordingTessilinkChannel : public TessilinkChannel {
public:
    struct Chunk {
        QString data;
        std::chrono::steady_clock::time_point arrived;
    };

    QCoro::Task<QList<Device>> list() override;
    QCoro::Task<std::optional<bool>> connect(QString mac) override;
    QCoro::Task<std::optional<bool>> send(QString data) override;
    QCoro::Task<std::optional<bool>> close() override;

    // The texts sent, in order.
    QStringList sentTexts() const;

    // "connect:<mac>", "send", "close", in order.
    QStringList calls;
    std::vector<Chunk> chunks;

    QList<Device> devices;
    std::optional<bool> connectAnswer = true;
    bool throwOnConnect = false;
    // The n-th send (counted from 1, over the whole run) is answered with `refusal`.
    std::optional<int> refuseSend;
    std::optional<bool> refusal = false;
};
