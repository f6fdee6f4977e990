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

QVariant outcomeText(bool success, const QString& errorText) {
    return success ? QVariant(QStringLiteral("Ok")) : QVariant(errorText);
}
} // namespace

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
    db.selectEach(QStringLiteral("SELECT id FROM %1 WHERE %2 ORDER BY rowid LIMIT ?").arg(table, where.text()),
                  where.values() + QVariantList{limit},
                  [&ids](const SqliteStatement& row) { ids << row.integer(0); });
    return ids;
}

QCoro::Task<QList<qint64>> UploadState::setToPending(QString table, QList<qint64> ids) {
    return updateEach(std::move(table), QStringLiteral("flagInviato = -2"),
                      QStringLiteral("id = ? AND flagInviato = -3"), std::move(ids));
}

QCoro::Task<int> UploadState::confirmSending(QString table, qint64 id, bool success, QString errorText) {
    if (!databaseOpen())
        co_return 0;
    auto updating = update(std::move(table), QStringLiteral("flagInviato = ?, sendResult = ?"), beingSent,
                           {success ? inviato : daInviare, outcomeText(success, errorText), id});
    co_return co_await std::move(updating);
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
    const QVariant sentAt = success ? QVariant(OVDateUtils::toSql(OVDateTime::now(), false)) : QVariant();
    auto updating =
        update(std::move(table), QStringLiteral("flagInviato = ?, sendResult = ?, dataInvio = ?"), beingSent,
               {success ? inviato : daInviare, outcomeText(success, errorText), sentAt, id});
    co_return co_await std::move(updating);
}

void UploadState::requireDraft(DbExecutor& tx, const QString& table, const SqlFragment& key,
                               const QString& draft, const QString& refusal) {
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
    return flagInviato == daInviare ? sendResult.trimmed() : QString();
}

QString UploadState::waitingRecord(const QString& table, qint64 id, const QString& name) {
    const std::optional<QVariantMap> row = OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT flagInviato, sendResult FROM %1 WHERE id = ?").arg(table), {id});
    const QString reason = row ? waitingReason(row->value(QStringLiteral("flagInviato")).toLongLong(),
                                               row->value(QStringLiteral("sendResult")).toString())
                               : QString();
    return reason.isEmpty() ? name : name + QStringLiteral(": ") + reason;
}

QCoro::Task<int> UploadState::update(QString table, QString assignment, QString where, QVariantList values) {
    const auto db = OVMDatabase::dbEx();
    // Upload progress is rebuilt after a power cut (a record left "being sent" is sent again), so its
    // commits do not wait for the disk.
    auto starting = db->transaction(SqliteConnection::TransactionKind::ImmediateLazySync);
    const auto transaction = co_await std::move(starting);
    SqliteTransaction* running = transaction.get();
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignment, where);
    // On a worker: a commit may be the one that copies the log back into the file, which waits for the
    // disk.
    auto updating = runOnWorker([running, sql, values] {
        const int changed = running->execute(sql, values);
        running->commit();
        return changed;
    });
    co_return co_await std::move(updating);
}

QCoro::Task<QList<qint64>> UploadState::updateEach(QString table, QString assignment, QString condition,
                                                   QList<qint64> ids) {
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction(SqliteConnection::TransactionKind::ImmediateLazySync);
    const auto transaction = co_await std::move(starting);
    SqliteTransaction* running = transaction.get();
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, assignment, condition);
    auto updating = runOnWorker([running, sql, ids] {
        QList<qint64> changed;
        for (const qint64 id : ids)
            if (running->execute(sql, {id}) > 0)
                changed << id;
        running->commit();
        return changed;
    });
    co_return co_await std::move(updating);
}
