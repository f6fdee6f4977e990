/*
 * Forwards requests to one channel shared by the whole process, held in a function-local static
 * that install replaces and channel reads.
 */
#include "devices/Tessilink.h"

#include <stdexcept>

std::shared_ptr<TessilinkChannel>& Tessilink::installed() {
    static std::shared_ptr<TessilinkChannel> channel;
    return channel;
}

void Tessilink::install(std::shared_ptr<TessilinkChannel> channel) {
    installed() = std::move(channel);
}

std::shared_ptr<TessilinkChannel> Tessilink::channel() {
    // Thrown inside a coroutine such as send, this reaches the caller when it awaits the task, not
    // at the call itself.
    if (!installed())
        throw std::runtime_error("the tessilink channel is not available");
    return installed();
}

// Each call keeps the channel alive until it has answered.
QCoro::Task<QList<TessilinkChannel::Device>> Tessilink::devicesList() {
    // This copy lives in the coroutine's frame, so an install during the wait leaves the request
    // on its old channel.
    const auto link = channel();
    auto listing = link->list();
    co_return co_await std::move(listing);
}

QCoro::Task<std::optional<bool>> Tessilink::connect(QString mac) {
    const auto link = channel();
    auto connecting = link->connect(std::move(mac));
    co_return co_await std::move(connecting);
}

QCoro::Task<std::optional<bool>> Tessilink::send(QString data) {
    const auto link = channel();
    auto sending = link->send(std::move(data));
    co_return co_await std::move(sending);
}

QCoro::Task<std::optional<bool>> Tessilink::close() {
    const auto link = channel();
    auto closing = link->close();
    co_return co_await std::move(closing);
}
