#include "session/UploadList.h"

#include "core/VariantKind.h"

#include <optional>
#include <stdexcept>

QCoro::Task<QList<QVariantMap>> UploadList::sendableItems(bool includePending) const {
    return m_operations.sendableItems(includePending);
}

QList<qint64> UploadList::sendableIds() const {
    return m_operations.sendableIds();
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

QString UploadList::describeWaiting(const QVariantMap& item) const {
    if (std::optional<QString> refusal = m_operations.refusal(item))
        return *refusal;
    return m_operations.waitingRecord(item);
}

namespace {
std::optional<qint64> validId(const QVariantMap& item) {
    const QVariant id = item.value(QStringLiteral("id"));
    if (VariantKind::of(id) == VariantKind::Integer && id.toLongLong() > 0)
        return id.toLongLong();
    return std::nullopt;
}
} // namespace

QCoro::Task<QList<QVariantMap>> UploadList::markPending(QList<qint64> ids) {
    if (m_closed)
        throw std::runtime_error("The synchroniser was stopped");
    auto marking = m_operations.setToPending(ids);
    const QList<qint64> marked = co_await std::move(marking);
    m_marked = QSet<qint64>(marked.begin(), marked.end());
    // A change committed between the reading of the ids and the marking (the closing of a day that
    // waited on the same write) goes with this upload; one made after the marking queues the record again.
    auto reading = m_operations.sendableItems(true);
    QList<QVariantMap> current = co_await std::move(reading);
    QList<QVariantMap> toUpload;
    for (QVariantMap& item : current) {
        const std::optional<qint64> id = validId(item);
        if (!id || m_marked.contains(*id))
            toUpload << std::move(item);
    }
    co_return toUpload;
}

QCoro::Task<std::optional<QString>> UploadList::refuseIfUnsendable(QVariantMap item) {
    const std::optional<qint64> id = validId(item);
    if (!id)
        co_return std::nullopt;
    std::optional<QString> reason = m_operations.refusal(item);
    if (!reason)
        co_return std::nullopt;
    auto recording = confirmSending(*id, ApiCommandResult(false, *reason));
    co_await std::move(recording);
    co_return reason;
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
