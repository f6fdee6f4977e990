#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <utility>

// A pool thread starts with the vector registers of the thread that created it and keeps those of its
// earlier jobs: upper halves left in use by AVX code that skipped VZEROUPPER make every SSE instruction of
// the work (SQLite's integer to real conversions among them) wait on them. Cleared before each job.
inline void clearUpperVectorState() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        __asm__ volatile("vzeroupper");
#endif
}

// Runs long work (decompression, a database merge) on the thread pool while the caller's event loop
// goes on; a failure of the work is rethrown to the awaiting coroutine.
template <typename Work> QCoro::Task<> runOnWorker(Work work) {
    // Started outside the co_await expression: GCC 12 destroys temporaries of such an expression twice.
    auto future = QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        clearUpperVectorState();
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
