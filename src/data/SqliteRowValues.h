#pragma once

#include "core/RowValues.h"

#include <QHash>
#include <QString>

class SqliteStatement;

// The current row of a statement by column name, read in place instead of through a map: a page of
// records then costs no map per row. The names are indexed once; the last of equal names wins, as in
// the row maps.
class SqliteRowValues : public RowValues {
public:
    explicit SqliteRowValues(const SqliteStatement& statement);

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override { return m_columns.contains(key); }

private:
    const SqliteStatement& m_statement;
    QHash<QString, int> m_columns;
};
