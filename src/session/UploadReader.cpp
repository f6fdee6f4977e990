#include "session/UploadReader.h"

#include "data/ReadConnection.h"

#include <QElapsedTimer>

namespace {
// How long a chunk takes to read, about: short enough for the first upload to leave soon, long enough for
// the hand-over between the threads to cost nothing that counts.
constexpr qint64 chunkTimeMs = 20;
// However quickly they read: a pass that ends early has read little more than it sent.
constexpr qsizetype chunkRecords = 50;
} // namespace

UploadReader::UploadReader(std::shared_ptr<ReadConnection> db, UploadQuery query, QList<qint64> ids)
    : m_db(std::move(db)), m_query(std::move(query)), m_ids(std::move(ids)) {}

QCoro::Task<QList<QVariantMap>> UploadReader::next() {
    if (!m_reading) {
        if (m_next >= m_ids.size())
            co_return {};
        m_reading = readFrom(m_next);
    }
    auto reading = workerResult(std::move(*m_reading));
    m_reading.reset();
    Chunk chunk = co_await std::move(reading);
    m_next = chunk.end;
    if (m_next < m_ids.size())
        m_reading = readFrom(m_next);
    co_return std::move(chunk.items);
}

QCoro::Task<> UploadReader::finish() {
    if (!m_reading)
        co_return;
    const QFuture<WorkerOutcome<Chunk>> reading = std::move(*m_reading);
    m_reading.reset();
    // Neither its maps nor its failure matter: those records wait for the next pass, which reads them again.
    co_await reading;
}

QFuture<WorkerOutcome<UploadReader::Chunk>> UploadReader::readFrom(qsizetype start) const {
    return startOnWorker([db = m_db, query = m_query, ids = m_ids, start] {
        return db->read([&](DbExecutor& snapshot) {
            QElapsedTimer clock;
            clock.start();
            Chunk chunk{{}, start};
            const auto full = [&] {
                return chunk.end - start >= chunkRecords || clock.elapsed() >= chunkTimeMs;
            };
            while (chunk.end < ids.size() && (chunk.items.isEmpty() || !full())) {
                if (std::optional<QVariantMap> item = query.item(snapshot, ids[chunk.end]))
                    chunk.items << std::move(*item);
                ++chunk.end;
            }
            return chunk;
        });
    });
}

QCoro::Task<QList<qint64>> UploadReader::sendableIds(std::shared_ptr<ReadConnection> db, UploadQuery query) {
    auto reading = runOnWorker([db = std::move(db), query = std::move(query)] {
        return db->read([&](DbExecutor& snapshot) { return query.ids(snapshot, false); });
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<std::pair<qsizetype, QVariantMap>>>
UploadReader::firstWaiting(std::shared_ptr<ReadConnection> db, QList<UploadQuery> queries) {
    using First = std::optional<std::pair<qsizetype, QVariantMap>>;
    auto finding = runOnWorker([db = std::move(db), queries = std::move(queries)] {
        return db->read([&](DbExecutor& snapshot) -> First {
            for (qsizetype index = 0; index < queries.size(); ++index)
                for (const qint64 id : queries[index].ids(snapshot, true, 1))
                    if (std::optional<QVariantMap> item = queries[index].item(snapshot, id))
                        return std::pair{index, std::move(*item)};
            return std::nullopt;
        });
    });
    co_return co_await std::move(finding);
}
