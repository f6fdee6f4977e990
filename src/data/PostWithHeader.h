#pragma once

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QCoro/QCoroTask>
#include <exception>

// Stores a row with its header in one transaction of the open company database: a new header first so
// that the row can name it, the row linked by `link(header, row)`, then the header again since its
// totals follow its rows. On a failure both records are put back as they were: the ids that the
// rolled-back inserts gave them name nothing.
template <typename Header, typename Row, typename Link>
QCoro::Task<> postWithHeader(Header& header, Row& row, bool headerIsNew, Link link) {
    const auto db = OVMDatabase::dbEx();
    const Header headerBefore = header;
    const Row rowBefore = row;
    std::exception_ptr failure;
    try {
        auto starting = db->transaction();
        const auto transaction = co_await std::move(starting);
        if (headerIsNew)
            co_await header.save(transaction.get());
        link(header, row);
        co_await row.save(transaction.get());
        co_await header.save(transaction.get());
        transaction->commit();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        header = headerBefore;
        row = rowBefore;
        std::rethrow_exception(failure);
    }
}
