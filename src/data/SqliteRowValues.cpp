#include "data/SqliteRowValues.h"

#include "data/SqliteStatement.h"

namespace {
// Enough for a reader that asks each name a few times; one that never repeats itself stops being kept.
qsizetype stepLimit(int columns) {
    return 4 * qsizetype(columns) + 16;
}
} // namespace

SqliteRowValues::SqliteRowValues(const SqliteStatement& statement) : m_statement(statement) {
    const int count = statement.columnCount();
    m_columns.reserve(count);
    for (int column = 0; column < count; ++column)
        m_columns.insert(statement.columnName(column), column);
}

int SqliteRowValues::column(const QString& key) const {
    if (m_next < m_steps.size() && m_steps.at(m_next).name == key)
        return m_steps.at(m_next++).column;
    // The first name again begins the next row.
    if (!m_steps.isEmpty() && m_steps.first().name == key) {
        m_next = 1;
        return m_steps.first().column;
    }
    const int found = m_columns.value(key, -1);
    if (m_next == m_steps.size() && m_steps.size() < stepLimit(m_columns.size())) {
        m_steps.append({key, found});
        ++m_next;
    }
    return found;
}

QVariant SqliteRowValues::value(const QString& key) const {
    const int at = column(key);
    return at < 0 ? QVariant() : m_statement.value(at);
}
