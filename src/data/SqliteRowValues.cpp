#include "data/SqliteRowValues.h"

#include "data/SqliteStatement.h"

SqliteRowValues::SqliteRowValues(const SqliteStatement& statement) : m_statement(statement) {
    const int count = statement.columnCount();
    m_columns.reserve(count);
    for (int column = 0; column < count; ++column)
        m_columns.insert(statement.columnName(column), column);
}

QVariant SqliteRowValues::value(const QString& key) const {
    const auto it = m_columns.constFind(key);
    return it == m_columns.cend() ? QVariant() : m_statement.value(it.value());
}
