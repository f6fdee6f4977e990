/*
 * Answers each channel call from fields the test sets, and records the call before deciding its
 * outcome, so refused and failed calls appear in the record too.
 */
#include "support/RecordingTessilinkChannel.h"

#include <stdexcept>

QCoro::Task<QList<TessilinkChannel::Device>> RecordingTessilinkChannel::list() {
    calls << QStringLiteral("list");
    // A copy: GCC 12 moves a member named in co_return.
    const QList<Device> listed = devices;
    co_return listed;
}

QCoro::Task<std::optional<bool>> RecordingTessilinkChannel::connect(QString mac) {
    calls << QStringLiteral("connect:") + mac;
    if (throwOnConnect)
        throw std::runtime_error("no Bluetooth link");
    co_return connectAnswer;
}

QCoro::Task<std::optional<bool>> RecordingTessilinkChannel::send(QString data) {
    calls << QStringLiteral("send");
    chunks.push_back({data, std::chrono::steady_clock::now()});
    // This send is already in `chunks`, so the size is its number: with `refuseSend` at 2, the
    // second send finds two chunks and gets `refusal`, while the third finds three and succeeds.
    if (refuseSend && static_cast<int>(chunks.size()) == *refuseSend)
        co_return refusal;
    co_return true;
}

QCoro::Task<std::optional<bool>> RecordingTessilinkChannel::close() {
    calls << QStringLiteral("close");
    co_return true;
}

QStringList RecordingTessilinkChannel::sentTexts() const {
    QStringList texts;
    for (const Chunk& chunk : chunks)
        texts << chunk.data;
    return texts;
}
