#pragma once

#include "data/RunOnWorker.h"
#include "models/UploadQuery.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <utility>

class ReadConnection;

// What the synchroniser reads for its uploads, read on a worker through a connection of its own, so that
// the interface goes on however many records wait. The maps of a pass's records come a chunk at a time,
// in order: its first upload leaves once the first chunk is read, each next chunk is read while the one
// before goes, and a pass that ends early (the server refuses) has read little more than it sent.
class UploadReader {
public:
    // Reads the maps of the records with the ids, as `query` builds them.
    UploadReader(std::shared_ptr<ReadConnection> db, UploadQuery query, QList<qint64> ids);

    // The maps of the next records, in the ids' order, a record that no longer waits left out; empty once
    // every id has been read. The chunk after them is read meanwhile.
    QCoro::Task<QList<QVariantMap>> next();
    // Waits for the chunk still being read, whose maps the pass no longer wants, so that no reading of a
    // pass outlives it.
    QCoro::Task<> finish();

    // The ids of the records `query` finds to send, in table order.
    static QCoro::Task<QList<qint64>> sendableIds(std::shared_ptr<ReadConnection> db, UploadQuery query);
    // The map of the first record that waits, to send or being sent: that of the first query, in the order
    // given, that finds one, the first in table order; with the index of that query. None when none waits.
    static QCoro::Task<std::optional<std::pair<qsizetype, QVariantMap>>>
    firstWaiting(std::shared_ptr<ReadConnection> db, QList<UploadQuery> queries);

private:
    struct Chunk {
        QList<QVariantMap> items;
        // Where the next chunk begins among the ids.
        qsizetype end = 0;
    };

    // Reads on a worker, from the id at `start`, the records that about 20 ms read, at most 50 ids, at
    // least one record that still waits unless none is left.
    QFuture<WorkerOutcome<Chunk>> readFrom(qsizetype start) const;

    std::shared_ptr<ReadConnection> m_db;
    UploadQuery m_query;
    QList<qint64> m_ids;
    // Where the chunk being read, or the next one, begins.
    qsizetype m_next = 0;
    std::optional<QFuture<WorkerOutcome<Chunk>>> m_reading;
};
