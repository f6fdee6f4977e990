#pragma once

#include "core/SqlFragment.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// The upload state (`flagInviato`) of the records made on the device and uploaded by the synchroniser.
// Each change runs in a transaction of its own on the open company database, so that it never joins
// (and never rolls back with) the transaction of another operation that is waiting. What a pass writes
// (its marking, each outcome, its release) runs its statements and commit on a worker, so that many
// records, or a commit that waits for the disk (one that copies the log back into the file), never hold
// the interface.
class UploadState {
public:
    static constexpr qint64 nonInCoda = 0;
    static constexpr qint64 daInviare = -3;
    static constexpr qint64 inInvio = -2;
    static constexpr qint64 inviato = -1;

    // The rows of the table to send (also those being sent with `includePending`) that meet the condition,
    // in table order, read through the executor.
    static QList<QVariantMap> sendableRows(DbExecutor& db, const QString& table, bool includePending,
                                           const SqlFragment& condition = {});
    // The ids of those rows, the first `limit` of them (-1: all), without reading the rows.
    static QList<qint64> sendableIds(DbExecutor& db, const QString& table, bool includePending,
                                     const SqlFragment& condition = {}, int limit = -1);
    // "Being sent" on those of the rows with the ids that are still to send, all in one transaction; gives
    // the ids of the rows changed, in order, so that a record deleted or changed since it was read is left
    // out. DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<qint64>> setToPending(QString table, QList<qint64> ids);
    // "Sent" on success, else "to send" again, on the row only while it is still being sent: a record
    // changed and queued again during its upload stays "to send", so that its change goes in the next
    // pass. Keeps the outcome's text in `sendResult` ("Ok" or the error text). Only the id and the state
    // pick the row, so that the outcome of an upload is recorded whatever else the record lacks. Gives
    // the number of rows changed, 0 when no database is open.
    static QCoro::Task<int> confirmSending(QString table, qint64 id, bool success, QString errorText);
    // Every row being sent goes back to "to send"; DatabaseInvalidError when no database is open.
    static QCoro::Task<int> resetPending(QString table);
    // Those of the rows with the ids that are being sent go back to "to send", in one transaction; gives
    // the ids of the rows changed. DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<qint64>> resetPending(QString table, QList<qint64> ids);
    // Like confirmSending, also keeping the send time in `dataInvio` (none after a failure).
    static QCoro::Task<int> recordOutcome(QString table, qint64 id, bool success, QString errorText);
    static bool databaseOpen();
    // What a list shows under a record waiting to be sent (-3): why its last upload did not go, from its
    // stored send result; empty in every other state.
    static QString waitingReason(qint64 flagInviato, const QString& sendResult);
    // The record's name, followed by ": " and its waitingReason when the table's row with that id has one.
    // DatabaseInvalidError when no database is open.
    static QString waitingRecord(const QString& table, qint64 id, const QString& name);

    // Inside the transaction of an operation on a copy that takes the record for a draft: StaleRecordError
    // with the refusal when the table's row picked by `key` is stored as no draft (`draft`, a condition on
    // its columns, does not hold), so that a confirmed or sent record is never changed by such a copy. A
    // row no longer stored passes.
    static void requireDraft(DbExecutor& tx, const QString& table, const SqlFragment& key,
                             const QString& draft, const QString& refusal);

    // Deletes a draft (one left without rows) in a transaction of its own, unless it is stored as no draft
    // any more: then its requireDraft throws and nothing is deleted.
    template <typename Record> static QCoro::Task<> removeDraft(Record& record);

    // Why a record made on the device cannot be deleted.
    struct RemovalRefusals {
        QString beingSent;  // the synchroniser is uploading it
        QString notFound;   // it is no longer stored
        QString notRemoved; // its delete pipeline deleted nothing
    };
    // Deletes the stored record (table and id given) through its delete pipeline unless the synchroniser
    // is sending it; the check and the delete share one transaction, so no upload begins between them.
    // Gives the upload state the record had; a refusal is the UserMessage of its text.
    template <typename Record>
    static QCoro::Task<qint64> removeUnlessBeingSent(Record record, QString table, RemovalRefusals refusals);

private:
    static SqlFragment sendable(bool includePending, const SqlFragment& condition);
    static QCoro::Task<std::unique_ptr<SqliteTransaction>> stateTransaction();
    static QCoro::Task<int> update(QString table, QString assignment, QString where, QVariantList values);
    // The UPDATE with each id (its one marker), in one transaction run as updateOnWorker; gives the ids of
    // the rows it changed.
    static QCoro::Task<QList<qint64>> updateEach(QString table, QString assignment, QString condition,
                                                 QList<qint64> ids);
    // The statement run with each list of values in turn, in one transaction whose statements and commit
    // run on a worker; gives the number of rows each run changed.
    static QCoro::Task<QList<int>> updateOnWorker(QString sql, QList<QVariantList> runs);
};

template <typename Record>
QCoro::Task<qint64> UploadState::removeUnlessBeingSent(Record record, QString table,
                                                       RemovalRefusals refusals) {
    const auto db = OVMDatabase::dbEx();
    auto beginning = db->transaction();
    const std::unique_ptr<SqliteTransaction> tx = co_await std::move(beginning);
    const std::optional<QVariant> stored =
        tx->selectValue(QStringLiteral("SELECT flagInviato FROM %1 WHERE id = ?").arg(table), {record.id});
    if (!stored)
        throw UserMessage(refusals.notFound);
    const qint64 flagInviato = stored->toLongLong();
    if (flagInviato == inInvio)
        throw UserMessage(refusals.beingSent);
    auto removing = record.remove(tx.get());
    if (co_await std::move(removing) < 1)
        throw UserMessage(refusals.notRemoved);
    tx->commit();
    co_return flagInviato;
}

template <typename Record> QCoro::Task<> UploadState::removeDraft(Record& record) {
    const auto db = OVMDatabase::dbEx();
    auto beginning = db->transaction();
    const std::unique_ptr<SqliteTransaction> tx = co_await std::move(beginning);
    record.requireDraft(*tx);
    auto removing = record.remove(tx.get());
    co_await std::move(removing);
    tx->commit();
}
