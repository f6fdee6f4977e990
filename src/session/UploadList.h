#pragma once

#include "api/ApiCommandResult.h"
#include "api/UploadLedger.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>

// One kind of record that the background synchroniser uploads: the records waiting, the kind's upload
// call and, as the upload's ledger, the model's upload-state changes.
class UploadList final : public UploadLedger {
public:
    struct Operations {
        // Ends a pass when a record of the kind could not be sent.
        QString failureText;
        // The API maps to send, each with the record's local "id", in table order; with `includePending`
        // also those being sent. DatabaseInvalidError when no database is open.
        QCoro::Task<QList<QVariantMap>> (*sendableItems)(bool includePending);
        // The kind's upload call.
        QCoro::Task<ApiCommandResult> (*send)(UploadLedger& ledger, QVariantMap item);
        QCoro::Task<int> (*setToPending)(qint64 id);
        QCoro::Task<> (*confirmSending)(qint64 id, ApiCommandResult result);
        // Every record left "being sent" goes back to "to send".
        QCoro::Task<int> (*resetPending)();
    };

    explicit UploadList(Operations operations) : m_operations(std::move(operations)) {}

    const QString& failureText() const { return m_operations.failureText; }
    QCoro::Task<QList<QVariantMap>> sendableItems(bool includePending) const;
    // Posts one map; the record is marked through this list.
    QCoro::Task<ApiCommandResult> send(QVariantMap item);
    QCoro::Task<> resetPending() const;

    // After the synchroniser stopped, an upload still in flight must not write its outcome into the
    // database open by then, which may be another company's: the record stays "being sent" and goes
    // back to "to send" at its company's next start. A closed list marks nothing and resets nothing.
    void close() { m_closed = true; }

    QCoro::Task<> setToPending(qint64 id) override;
    QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result) override;

private:
    Operations m_operations;
    bool m_closed = false;
};
