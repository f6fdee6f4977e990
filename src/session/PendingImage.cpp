#include "session/PendingImage.h"

#include <QCoroSignal>

void PendingImage::deliver(std::optional<ImageFile> file) {
    m_file = std::move(file);
    m_delivered = true;
    Q_EMIT delivered();
}

void PendingImage::fail(std::exception_ptr error) {
    m_error = std::move(error);
    m_delivered = true;
    Q_EMIT delivered();
}

QCoro::Task<std::optional<ImageFile>> PendingImage::outcome(std::shared_ptr<PendingImage> pending) {
    if (!pending->m_delivered)
        co_await qCoro(pending.get(), &PendingImage::delivered);
    if (pending->m_error)
        std::rethrow_exception(pending->m_error);
    // A copy: QCoro moves from an lvalue given to co_return, and later waiters need the file too.
    std::optional<ImageFile> file = pending->m_file;
    co_return file;
}
