#pragma once

#include "core/SqlFragment.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"

#include <QList>
#include <QVariantMap>
#include <optional>

// Records read from the rows of a query.
class ModelRows {
public:
    // Every row read with T::fromJson.
    template <typename T> static QList<T> read(const QList<QVariantMap>& rows) {
        QList<T> records;
        records.reserve(rows.size());
        for (const QVariantMap& row : rows)
            records << T::fromJson(row);
        return records;
    }

    // The query's rows on the open company database (DatabaseInvalidError when none is open).
    template <typename T> static QList<T> select(const SqlFragment& sql) {
        return read<T>(OVMDatabase::dbEx()->select(sql.text(), sql.values()));
    }

    // The row read with T::fromJson, or none.
    template <typename T> static std::optional<T> first(const std::optional<QVariantMap>& row) {
        if (!row)
            return std::nullopt;
        return T::fromJson(*row);
    }
};
