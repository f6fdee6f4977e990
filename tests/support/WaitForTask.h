#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <optional>
#include <type_traits>

// QCoro::waitFor never returns when the task throws (its event loop is not quit); this waits the same
// way and rethrows the task's exception instead.
namespace wait_for_task_detail {
template <typename T> QCoro::Task<std::optional<T>> capture(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> capture(QCoro::Task<> task, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
} // namespace wait_for_task_detail

template <typename T> T waitForTask(QCoro::Task<T> task) {
    std::exception_ptr error;
    auto result = QCoro::waitFor(wait_for_task_detail::capture(std::move(task), &error));
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}
