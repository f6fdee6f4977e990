/*
 * Runs one statement inside a new transaction and commits before giving back the count, so the
 * change is already committed when the caller resumes.
 */
#include "models/SingleWrite.h"

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

QCoro::Task<int> SingleWrite::execute(QString sql, QVariantList values) {
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto transaction = co_await std::move(starting);
    const int changed = transaction->execute(sql, values);
    transaction->commit();
    co_return changed;
}
