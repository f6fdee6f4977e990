/*
 * Moves records through the upload states kept in flagInviato: -3 to send, -2 being sent, -1 sent.
 * A pass reads the rows to send, marks them with setToPending, and then records each outcome or
 * releases the rows with resetPending. Every marking, outcome and release names the state it
 * expects in its WHERE clause, so a row that has changed state meanwhile is not touched and the
 * count of changed rows shows it. These updates take their transaction from stateTransaction.
 */
#include "models/UploadState.h"

#include "core/AppErrors.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"
#include "data/SqliteStatement.h"
#include "data/SqliteTransaction.h"

namespace {
// The outcome of an upload only lands on a record still being sent (compare and set, as the marking).
const QString beingSent = QStringLiteral("id = ? AND flagInviato = -2");

// A success drops errorText and stores "Ok", which also replaces the error kept from an earlier
// attempt.
QVariant outcomeText(bool success, const QString& errorText) {
    return success ? QVariant(QStringLiteral("Ok")) : QVariant(errorText);
}
} // namespace

// The single place where "to send" becomes SQL, used by both sendableRows and sendableIds, so that
// the ids and the rows of the same call arguments agree.
SqlFragment UploadState::sendable(bool includePending, const SqlFragment& condition) {
    const QString states = includePending ? QStringLiteral("(-3, -2)") : QStringLiteral("(-3)");
    return StringUtils::conAND(QStringLiteral("flagInviato IN %1").arg(states), condition);
}

QList<QVariantMap> UploadState::sendableRows(DbExecutor& db, const QString& table, bool includePending,
                                             const SqlFragment& condition) {
    const SqlFragment where = sendable(includePending, condition);
    return db.select(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(table, where.text()),
                     where.values());
}

QList<qint64> UploadState::sendableIds(DbExecutor& db, const QString& table, bool includePending,
                                       const SqlFragment& condition, int limit) {
    const SqlFragment where = sendable(includePending, condition);
    QList<qint64> ids;
    // The limit is bound last because its marker follows those of the condition; SQLite reads a
    // negative LIMIT, such as the default -1, as no limit.
    db.selectEach(
        QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY rowid LIMIT ?").arg(table, where.text()),
        where.values() + QVariantList{limit}, [&ids](const SqliteStatement& row) { ids << row.integer(0); });
    return ids;
}

QCoro::Task<QList<qint64>> UploadState::setToPending(QString table, QList<qint64> ids) {
    return updateEach(std::move(table), QStringLiteral("flagInviato = -2"),
                      QStringLiteral("id = ? AND flagInviato = -3"), std::move(ids));
}

QCoro::Task<int> UploadState::confirmSending(QString table, qint64 id, bool success, QString errorText) {
    if (!databaseOpen())
        co_return 0;
    // The values follow the markers: the new state, the text, then the id, which belongs to the
    // marker inside beingSent at the end of the statement.
    auto updating = updateOnWorker(
        QStringLiteral("UPDATE %1 SET flagInviato = ?, sendResult = ? WHERE %2").arg(table, beingSent),
        {{success ? inviato : daInviare, outcomeText(success, errorText), id}});
    const QList<int> changed = co_await std::move(updating);
    // One list of values was given, so there is exactly one count: 1 when the outcome landed, 0
    // when the row was deleted or was no longer at -2.
    co_return changed.constFirst();
}

QCoro::Task<int> UploadState::resetPending(QString table) {
    return update(std::move(table), QStringLiteral("flagInviato = -3"), QStringLiteral("flagInviato = -2"),
                  {});
}

QCoro::Task<QList<qint64>> UploadState::resetPending(QString table, QList<qint64> ids) {
    return updateEach(std::move(table), QStringLiteral("flagInviato = -3"),
                      QStringLiteral("id = ? AND flagInviato = -2"), std::move(ids));
}

QCoro::Task<int> UploadState::recordOutcome(QString table, qint64 id, bool success, QString errorText) {
    if (!databaseOpen())
        co_return 0;
    // Written after a failure too, as a null, so that a failed attempt does not keep an earlier
    // send time.
    const QVariant sentAt = success ? QVariant(OVDateUtils::toSql(OVDateTime::now(), false)) : QVariant();
    auto updating =
        updateOnWorker(QStringLiteral("UPDATE %1 SET flagInviato = ?, sendResult = ?, dataInvio = ? WHERE %2")
                           .arg(table, beingSent),
                       {{success ? inviato : daInviare, outcomeText(success, errorText), sentAt, id}});
    const QList<int> changed = co_await std::move(updating);
    co_return changed.constFirst();
}

void UploadState::requireDraft(DbExecutor& tx, const QString& table, const SqlFragment& key,
                               const QString& draft, const QString& refusal) {
    // Counts the stored rows that are not drafts. The parentheses keep a draft condition
    // containing OR whole under the NOT, and since only key brings values, draft must be complete
    // text without markers.
    const SqlFragment stored = SqlFragment(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(table)) +
                               key + SqlFragment(QStringLiteral(" AND NOT (%1)").arg(draft));
    if (tx.selectValue(stored.text(), stored.values()).value_or(0).toLongLong() > 0)
        throw StaleRecordError(refusal);
}

bool UploadState::databaseOpen() {
    const auto db = OVMDatabase::db();
    return db && db->isOpen();
}

QString UploadState::waitingReason(qint64 flagInviato, const QString& sendResult) {
    // Trimmed, so that a result of blanks alone counts as no reason and waitingRecord gives the
    // plain name.
    return flagInviato == daInviare ? sendResult.trimmed() : QString();
}

QString UploadState::waitingRecord(const QString& table, qint64 id, const QString& name) {
    const std::optional<QVariantMap> row = OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT flagInviato, sendResult FROM %1 WHERE id = ?").arg(table), {id});
    // A row no longer stored has no reason either. With the name "Turno 7", state -3 and the
    // result "Timeout", the text is "Turno 7: Timeout"; at state -2 it is just "Turno 7".
    const QString reason = row ? waitingReason(row->value(QStringLiteral("flagInviato")).toLongLong(),
                                               row->value(QStringLiteral("sendResult")).toString())
                               : QString();
    return reason.isEmpty() ? name : name + QStringLiteral(": ") + reason;
}

QCoro::Task<std::unique_ptr<SqliteTransaction>> UploadState::stateTransaction() {
    const auto db = OVMDatabase::dbEx();
    // Upload progress is rebuilt after a power cut (a record left "being sent" is sent again), so its
    // commits do not wait for the disk.
    return db->transaction(SqliteConnection::TransactionKind::ImmediateLazySync);
}

// Runs its statement directly instead of through runOnWorker; only the resetPending for a whole
// table uses it. If execute throws, commit is not reached.
QCoro::Task<int> UploadState::update(QString table, QString assignment, QString where, QVariantList values) {
    auto starting = stateTransaction();
    const auto transaction = co_await std::move(starting);
    const int changed = transaction->execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignment, where), values);
    transaction->commit();
    co_return changed;
}

QCoro::Task<QList<qint64>> UploadState::updateEach(QString table, QString assignment, QString condition,
                                                   QList<qint64> ids) {
    QList<QVariantList> runs;
    // One run for each id, in the same order, so that the counts can be matched to the ids by
    // position below.
    for (const qint64 id : ids)
        runs << QVariantList{id};
    auto updating =
        updateOnWorker(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignment, condition), runs);
    const QList<int> counts = co_await std::move(updating);
    QList<qint64> changed;
    // With ids 4, 9, 12 and counts 1, 0, 1 the result is 4 and 12. An id given twice is listed
    // once, because its first run already moves the row out of the state the condition asks for.
    for (qsizetype index = 0; index < ids.size(); ++index)
        if (counts[index] > 0)
            changed << ids[index];
    co_return changed;
}

QCoro::Task<QList<int>> UploadState::updateOnWorker(QString sql, QList<QVariantList> runs) {
    auto starting = stateTransaction();
    const auto transaction = co_await std::move(starting);
    // The worker gets a plain pointer; the transaction stays owned by this coroutine, which must
    // keep it until the awaited work has ended.
    SqliteTransaction* running = transaction.get();
    auto updating = runOnWorker([running, sql, runs] {
        QList<int> counts;
        for (const QVariantList& values : runs)
            counts << running->execute(sql, values);
        // The commit comes after the last run, so if one of the runs throws, none of the changes
        // is committed.
        running->commit();
        return counts;
    });
    co_return co_await std::move(updating);
}
