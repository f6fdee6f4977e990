#pragma once

#include "core/SqlFragment.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The queries that the read-only tables of the company database share.
class LookupQueries {
public:
    // The given executor, else the open company database (DatabaseInvalidError when none is open).
    static DbExecutor& executor(DbExecutor* db);

    // The row of the table whose `codice` equals the code.
    static std::optional<QVariantMap> byCodice(const QString& table, const QString& codice,
                                               DbExecutor* db = nullptr);

    // A page of the table (alias "A") searched by code or description, with `condition` (when not blank)
    // holding as well; ordered by description.
    static QList<QVariantMap> simpleList(const QString& table, const QString& searchText, int codeLength,
                                         int limit, int offset, DbExecutor* db = nullptr,
                                         const SqlFragment& condition = {});

    // A page of the distinct non-empty values of an article column, each as code and description.
    static QList<QVariantMap> articoliValues(const QString& column, const QString& searchText, int limit,
                                             int offset);
};
