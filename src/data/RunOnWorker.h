#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <utility>

// Runs long work (decompression, a database merge) on the thread pool while the caller's event loop
// goes on; a failure of the work is rethrown to the awaiting coroutine.
template <typename Work> QCoro::Task<> runOnWorker(Work work) {
    std::exception_ptr failure = co_await QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    });
    if (failure)
        std::rethrow_exception(failure);
}
