#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <optional>
#include <type_traits>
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

// What a job on the thread pool gave: its result, or what it threw.
template <typename Result> struct WorkerOutcome {
    std::optional<Result> result;
    std::exception_ptr failure;
};

template <> struct WorkerOutcome<void> {
    std::exception_ptr failure;
};

// Starts the work on the thread pool; the future holds its outcome. Dropping the future leaves the work
// to end on its own, its outcome unread.
template <typename Work> auto startOnWorker(Work work) {
    using Result = std::invoke_result_t<Work&>;
    return QtConcurrent::run([work = std::move(work)]() mutable -> WorkerOutcome<Result> {
        clearUpperVectorState();
        WorkerOutcome<Result> outcome;
        try {
            if constexpr (std::is_void_v<Result>)
                work();
            else
                outcome.result.emplace(work());
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        return outcome;
    });
}

// What the work of a future of startOnWorker gave, once it has ended; its failure is rethrown.
template <typename Result> QCoro::Task<Result> workerResult(QFuture<WorkerOutcome<Result>> future) {
    WorkerOutcome<Result> outcome = co_await future;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    if constexpr (!std::is_void_v<Result>)
        co_return std::move(*outcome.result);
}

// Runs long work (decompression, a database merge, the reading of what an upload sends) on the thread
// pool while the caller's event loop goes on; gives what the work gives, and rethrows its failure to the
// awaiting coroutine.
template <typename Work> QCoro::Task<std::invoke_result_t<Work&>> runOnWorker(Work work) {
    // Started outside the co_await expression: GCC 12 destroys temporaries of such an expression twice.
    auto future = startOnWorker(std::move(work));
    return workerResult(std::move(future));
}
