#pragma once

#include "core/UserMessage.h"

#include <QCoro/QCoroTask>
#include <QString>

// QCoro::waitFor never returns when the awaited task throws, so failures are caught inside a
// coroutine first.
template <typename T> QCoro::Task<QString> catchUserMessage(QCoro::Task<T> task) {
    try {
        co_await std::move(task);
    } catch (const UserMessage& message) {
        co_return message.text();
    }
    co_return QString();
}

// Waits for the task and gives the text of the UserMessage it threw, or an empty text.
template <typename T> QString userMessageOf(QCoro::Task<T> task) {
    return QCoro::waitFor(catchUserMessage(std::move(task)));
}
