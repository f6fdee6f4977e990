#include "session/UploadList.h"

#include "core/VariantKind.h"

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

QCoro::Task<> UploadList::markPending(const QList<QVariantMap>& items) {
    if (m_closed)
        throw std::runtime_error("The synchroniser was stopped");
    // A map without a valid id is left to its upload call, which refuses it with the kind's text.
    QList<qint64> ids;
    for (const QVariantMap& item : items)
        if (const QVariant id = item.value(QStringLiteral("id"));
            VariantKind::of(id) == VariantKind::Integer && id.toLongLong() > 0)
            ids << id.toLongLong();
    auto marking = m_operations.setToPending(ids);
    co_await std::move(marking);
    m_marked = QSet<qint64>(ids.begin(), ids.end());
}

QCoro::Task<> UploadList::releaseUnsent() {
    const QList<qint64> unsent = m_marked.values();
    m_marked.clear();
    if (m_closed || unsent.isEmpty())
        co_return;
    auto releasing = m_operations.resetPendingOf(unsent);
    co_await std::move(releasing);
}

QCoro::Task<> UploadList::setToPending(qint64 id) {
    if (m_closed)
        throw std::runtime_error("The synchroniser was stopped");
    if (m_marked.contains(id))
        co_return;
    auto marking = m_operations.setToPending({id});
    co_await std::move(marking);
}

QCoro::Task<> UploadList::confirmSending(qint64 id, ApiCommandResult result) {
    m_marked.remove(id);
    if (m_closed)
        co_return;
    auto confirming = m_operations.confirmSending(id, std::move(result));
    co_await std::move(confirming);
}
