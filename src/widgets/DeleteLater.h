#pragma once

#include <QObject>
#include <memory>

// Owns an object that may still be delivering events when its owner lets go of it, as an awaited
// dialog is: the awaiting coroutine resumes from an event queued on the dialog itself.
struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <typename T> using DeleteLaterPtr = std::unique_ptr<T, DeleteLater>;
