#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantMap>
#include <optional>

// Rows of a query read with T::fromJson, each with its article resolved by T::processFind, one after the
// other in query order.
class ResolvedRows {
public:
    template <typename T> static QCoro::Task<QList<T>> read(QList<QVariantMap> rows) {
        QList<T> records;
        records.reserve(rows.size());
        for (const QVariantMap& map : rows) {
            T record = T::fromJson(map);
            co_await record.processFind();
            records.append(std::move(record));
        }
        co_return records;
    }

    template <typename T> static QCoro::Task<std::optional<T>> first(QList<QVariantMap> rows) {
        if (rows.isEmpty())
            co_return std::nullopt;
        auto reading = read<T>(rows.mid(0, 1));
        const QList<T> records = co_await std::move(reading);
        co_return records.first();
    }
};
