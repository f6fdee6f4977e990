#include "session/UploadList.h"

#include <stdexcept>

QCoro::Task<QList<QVariantMap>> UploadList::sendableItems(bool includePending) const {
    return m_operations.sendableItems(includePending);
}

QCoro::Task<ApiCommandResult> UploadList::send(QVariantMap item) {
    return m_operations.send(*this, std::move(item));
}

QCoro::Task<> UploadList::resetPending() const {
    if (m_closed)
        co_return;
    auto resetting = m_operations.resetPending();
    co_await std::move(resetting);
}

QCoro::Task<> UploadList::setToPending(qint64 id) {
    if (m_closed)
        throw std::runtime_error("The synchroniser was stopped");
    auto marking = m_operations.setToPending(id);
    co_await std::move(marking);
}

QCoro::Task<> UploadList::confirmSending(qint64 id, ApiCommandResult result) {
    if (m_closed)
        co_return;
    auto confirming = m_operations.confirmSending(id, std::move(result));
    co_await std::move(confirming);
}
