/*
 * Passes one kind of record's upload steps to the functions in Operations and tracks which records
 * the current pass has marked. markPending fills `m_marked`, each confirmSending takes its record
 * out, and releaseUnsent resets what is left. Once the list is closed, the state changes made here
 * no longer reach the database.
 */
#include "session/UploadList.h"

#include "core/VariantKind.h"

#include <optional>
#include <stdexcept>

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
// Zero, negative and non-integer ids count as missing.
std::optional<qint64> validId(const QVariantMap& item) {
    const QVariant id = item.value(QStringLiteral("id"));
    if (VariantKind::of(id) == VariantKind::Integer && id.toLongLong() > 0)
        return id.toLongLong();
    return std::nullopt;
}
} // namespace

QCoro::Task<QList<qint64>> UploadList::markPending(QList<qint64> ids) {
    if (m_closed)
        throw std::runtime_error("The synchroniser was stopped");
    auto marking = m_operations.setToPending(std::move(ids));
    QList<qint64> marked = co_await std::move(marking);
    m_marked = QSet<qint64>(marked.begin(), marked.end());
    co_return marked;
}

QCoro::Task<std::optional<QString>> UploadList::refuseIfUnsendable(QVariantMap item) {
    const std::optional<qint64> id = validId(item);
    if (!id)
        co_return std::nullopt;
    std::optional<QString> reason = m_operations.refusal(item);
    if (!reason)
        co_return std::nullopt;
    // Goes through confirmSending so that the record also leaves `m_marked` and releaseUnsent does
    // not touch it.
    auto recording = confirmSending(*id, ApiCommandResult(false, *reason));
    co_await std::move(recording);
    co_return reason;
}

QCoro::Task<> UploadList::releaseUnsent() {
    // The set is copied and emptied before the wait, so a second call finds nothing to release.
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
    // markPending has already marked this record in its single transaction, so another write would
    // be redundant.
    if (m_marked.contains(id))
        co_return;
    auto marking = m_operations.setToPending({id});
    co_await std::move(marking);
}

QCoro::Task<> UploadList::confirmSending(qint64 id, ApiCommandResult result) {
    // Removed even when the list is closed, since this upload has ended whatever its result.
    m_marked.remove(id);
    if (m_closed)
        co_return;
    auto confirming = m_operations.confirmSending(id, std::move(result));
    co_await std::move(confirming);
}
