/*
 * Lays cells out row by row in nested box layouts, where equal stretches alone decide the widths.
 */
#include "widgets/FlexTable.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Size hints are ignored so that the stretch alone shares the width out equally.
QWidget* equalShare(QWidget* cell) {
    QSizePolicy policy = cell->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    cell->setSizePolicy(policy);
    return cell;
}
} // namespace

// The row count is rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows. The check on
// columns keeps the division away from zero.
FlexTable::FlexTable(int columns, const QList<QWidget*>& cells, int spacing, QWidget* parent)
    : QWidget(parent), m_rows(columns > 0 ? (int(cells.size()) + columns - 1) / columns : 0) {
    auto* table = new QVBoxLayout(this);
    table->setContentsMargins(spacing, spacing, spacing, spacing);
    table->setSpacing(0);
    for (int row = 0; row < m_rows; ++row) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(spacing, spacing, spacing, spacing);
        line->setSpacing(0);
        for (int column = 0; column < columns; ++column) {
            const int index = row * columns + column;
            // Fillers take the places past the last cell: with 7 cells in 3 columns, indexes 7 and
            // 8 are empty widgets, so cell 6 keeps a third of the width.
            line->addWidget(equalShare(index < cells.size() ? cells[index] : new QWidget(this)), 1);
        }
        table->addLayout(line);
    }
}
