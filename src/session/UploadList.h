#pragma once

#include "api/ApiCommandResult.h"
#include "api/UploadLedger.h"
#include "models/UploadQuery.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

// One kind of record that the background synchroniser uploads: the records waiting, the kind's upload
// call and, as the upload's ledger, the model's upload-state changes.
class UploadList final : public UploadLedger {
public:
    struct Operations {
        // Ends a pass when a record of the kind could not be sent.
        QString failureText;
        // What is read of the kind to upload it: the records waiting and their API maps, each with the
        // record's local "id". Made on the interface thread, read on a worker.
        UploadQuery (*query)();
        // The kind's upload call.
        QCoro::Task<ApiCommandResult> (*send)(UploadLedger& ledger, QVariantMap item);
        // "Being sent" on those of the records with the ids still to send, in one transaction; gives their
        // ids.
        QCoro::Task<QList<qint64>> (*setToPending)(QList<qint64> ids);
        QCoro::Task<> (*confirmSending)(qint64 id, ApiCommandResult result);
        // Every record left "being sent" goes back to "to send".
        QCoro::Task<int> (*resetPending)();
        // Those of the records with the ids that are being sent go back to "to send".
        QCoro::Task<int> (*resetPendingOf)(QList<qint64> ids);
        // Why this device does not send a map of the kind; none when it may go.
        std::optional<QString> (*refusal)(const QVariantMap& item);
        // The record of a map of the kind as the user knows it, with why its last upload failed where the
        // kind keeps it.
        QString (*waitingRecord)(const QVariantMap& item);
    };

    explicit UploadList(Operations operations) : m_operations(std::move(operations)) {}

    const QString& failureText() const { return m_operations.failureText; }
    UploadQuery query() const { return m_operations.query(); }
    // Posts one map; the record is marked through this list.
    QCoro::Task<ApiCommandResult> send(QVariantMap item);
    QCoro::Task<> resetPending() const;
    // The record of a map of the kind that waits to be sent, as the user knows it, with why it has not
    // gone: why this device does not send it, else why its last upload failed when the kind keeps it.
    QString describeWaiting(const QVariantMap& item) const;

    // Marks the records with the ids found waiting for a pass "being sent" in one transaction before the
    // first upload, instead of one transaction each; their uploads then mark nothing more. A failed
    // marking marks none; what fails after it leaves the records marked, for releaseUnsent. Gives the ids
    // of the records it marked, in order, leaving out a record deleted or sent since its id was read: the
    // pass reads their maps after the marking, so that each is at least the version marked.
    QCoro::Task<QList<qint64>> markPending(QList<qint64> ids);
    // When this device does not send the item, records why as the outcome of its record's upload (the
    // record stays "to send", and keeps the reason where its kind stores one) and gives the reason. None
    // when the item may go, and for a map without a valid id, which its upload call refuses.
    QCoro::Task<std::optional<QString>> refuseIfUnsendable(QVariantMap item);
    // The records marked for the pass and not uploaded (it ended early) go back to "to send".
    QCoro::Task<> releaseUnsent();

    // After the synchroniser stopped, an upload still in flight must not write its outcome into the
    // database open by then, which may be another company's: the record stays "being sent" and goes
    // back to "to send" at its company's next start. A closed list marks nothing and resets nothing.
    void close() { m_closed = true; }

    QCoro::Task<> setToPending(qint64 id) override;
    QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result) override;

private:
    Operations m_operations;
    QSet<qint64> m_marked;
    bool m_closed = false;
};
