#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <utility>

// Runs long work (decompression, a database merge) on the thread pool while the caller's event loop
// goes on; a failure of the work is rethrown to the awaiting coroutine.
template <typename Work> QCoro::Task<> runOnWorker(Work work) {
    // Started outside the co_await expression: GCC 12 destroys temporaries of such an expression twice.
    auto future = QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    });
    const std::exception_ptr failure = co_await future;
    if (failure)
        std::rethrow_exception(failure);
}
