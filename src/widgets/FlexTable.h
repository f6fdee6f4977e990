#pragma once

#include <QList>
#include <QWidget>

// A grid of cells in rows of a fixed column count: each cell takes an equal share of its row's
// width, the missing cells of the last row are empty space, and every row and the whole table keep
// `spacing` around them (so rows stand twice that apart).
class FlexTable : public QWidget {
    Q_OBJECT
public:
    // The table takes ownership of the cells.
    FlexTable(int columns, const QList<QWidget*>& cells, int spacing, QWidget* parent = nullptr);

    int rowCount() const { return m_rows; }

private:
    int m_rows;
};
