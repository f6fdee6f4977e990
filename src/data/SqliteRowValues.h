#pragma once

#include "core/RowValues.h"

#include <QHash>
#include <QList>
#include <QString>

class SqliteStatement;

// The current row of a statement by column name, read in place instead of through a map: a page of
// records then costs no map per row. The names are indexed once; the last of equal names wins, as in
// the row maps.
class SqliteRowValues : public RowValues {
public:
    explicit SqliteRowValues(const SqliteStatement& statement);

    QVariant value(const QString& key) const override;
    bool contains(const QString& key) const override { return column(key) >= 0; }

private:
    // A name asked for and its column, -1 when the row has none.
    struct Step {
        QString name;
        int column;
    };

    int column(const QString& key) const;

    const SqliteStatement& m_statement;
    QHash<QString, int> m_columns;
    // Every row is read with the same names in the same order: the first row's names are kept with
    // their columns, and the next rows follow them with one comparison a name instead of a hash.
    mutable QList<Step> m_steps;
    mutable qsizetype m_next = 0;
};
