#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>

// QCoro::waitFor never returns when the awaited task throws: its helper coroutine stops at the
// throw and never quits the loop. Tests of failing tasks wait for the outcome instead.
template <typename T> struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    // Rethrows the failure into a catch clause of the test.
    void rethrow() const {
        if (error)
            std::rethrow_exception(error);
    }
};

template <typename T> QCoro::Task<TaskOutcome<T>> captureOutcome(QCoro::Task<T> task) {
    std::exception_ptr error;
    try {
        T value = co_await std::move(task);
        co_return TaskOutcome<T>{std::move(value), nullptr};
    } catch (...) {
        error = std::current_exception();
    }
    // Not from inside the handler: the frame would end while the exception is still being handled.
    co_return TaskOutcome<T>{std::nullopt, error};
}

template <typename T> TaskOutcome<T> waitForOutcome(QCoro::Task<T> task) {
    return QCoro::waitFor(captureOutcome(std::move(task)));
}
