#include "data/DatabaseUpdater.h"

#include "data/AttachedDatabase.h"
#include "data/OVMDatabase.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QCoro/QCoroSignal>

namespace {
// ATTACH is refused inside a transaction, so it waits for the running one (if any) to end.
QCoro::Task<> noTransactionRunning(std::shared_ptr<SqliteConnection> connection) {
    while (connection->inTransaction())
        co_await qCoro(connection.get(), &SqliteConnection::transactionEnded);
}

void runMerge(SqliteTransaction* transaction, DatabaseMerge::Mode mode) {
    DatabaseMerge::run(*transaction, mode);
}
} // namespace

QCoro::Task<> DatabaseUpdater::mergeDownloadedFile(QString fileName, DatabaseMerge::Mode mode) {
    const auto connection = OVMDatabase::dbEx();
    co_await noTransactionRunning(connection);
    // Nothing suspends from here to the transaction's start, so no other transaction slips in between.
    const AttachedDatabase download(connection, fileName, DatabaseMerge::downloadSchema);
    const auto transaction = co_await connection->transaction();
    SqliteTransaction* running = transaction.get();
    co_await runOnWorker([running, mode] { runMerge(running, mode); });
    transaction->commit();
}
