#pragma once

#include "shell/ScrollNotification.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <functional>

class QLabel;

// A scrolling column of cells that builds only the cells in view and drops them once they leave it,
// so that its cost does not grow with the number of cells. With a binder, cells that leave the view
// wait in a small spare pool and are bound to the next index that comes into view instead of built anew.
// Three arrangements: a list (each cell as tall as it asks), a grid (a number of columns for the view's
// width, cells `gridAspect` times as tall as wide unless told otherwise) and pages (one cell per viewport
// height, scrolled a page at a time).
//
// The keyboard moves a current row, framed while the list holds the focus, as on any desktop list: the
// arrows by one (in a grid, up and down by a line of cells), Home and End (with Ctrl too) to the first
// and last row, PageUp and PageDown by a screen; Return, Enter and Space tap the current row's surface
// (its InkWell). While more rows may come (trailing cells), End asks for them and the current row follows
// the last row as they come, until another key, a click or the wheel moves the list.
//
// Tab goes through the list in the order the rows show: from the list to the controls of its current row
// (or of the first row in view), then to those of each row below, each row brought into view as Tab
// reaches it; after the last it leaves the list for the control below it. Shift+Tab goes back the same
// way to the list and on to the control above it. The controls of the rows are no stops of the window's
// own Tab order, which would follow the order the cells happened to be built in.
class LazyListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Mode { List, Grid, Pages };
    // Null for a cell not ready yet: its place keeps the height it had, and it is asked for again at the
    // next layout.
    using CellBuilder = std::function<QWidget*(int index)>;
    // Shows the cell of another index in a spare cell; false when that cell cannot show it.
    using CellBinder = std::function<bool(QWidget* cell, int index)>;
    // The columns of the grid for the width it has.
    using ColumnCount = std::function<int(int width)>;

    static constexpr double gridAspect = 1.6;
    static constexpr int estimatedCellHeight = 48;
    // Time without movement after which a user's scroll counts as stopped.
    static constexpr int idleMs = 150;
    // Spare cells kept beyond those in view: enough for a screenful scrolled at once.
    static constexpr int minSpareCells = 8;

    LazyListView(Mode mode, CellBuilder builder, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setColumnCount(ColumnCount columns) { m_columns = std::move(columns); }
    // How many times as tall as wide the grid's cells are.
    void setGridAspect(double aspect) { m_gridAspect = aspect; }
    // Without a binder the spare cells go and cells out of view are deleted.
    void setCellBinder(CellBinder binder);
    int columns() const;

    int count() const { return m_count; }
    // More cells after those there were, or fewer at the end; the built ones that remain are kept in
    // their place.
    void setCount(int count);
    // The cells from `index` on are built again (the last one may have changed its kind).
    void invalidateFrom(int index);
    // A new set of cells: everything is built again, from the top.
    void reset(int count);
    // The built cell that is or holds the widget asks for its height again (it grew or shrank).
    void remeasure(QWidget* inside);
    // The same, asked by a widget of a cell of whatever list shows it; nothing outside a list.
    static void remeasureCellOf(QWidget* inside);
    // A line of a cell that shows only with a text: the cell is measured again when the line changes.
    static void showCellLine(QLabel* line, const QString& text);

    // Cells at the end that are no rows (a loader of more): the keyboard stops before them, and End asks
    // for the rows they stand for.
    void setTrailingCells(int cells);
    // Makes the row current, in view, and gives the list the keyboard.
    void focusRow(int index);

    // The cells built now, by index.
    const QHash<int, QWidget*>& builtCells() const { return m_cells; }
    // The cells out of view waiting to be bound again.
    const QVector<QWidget*>& spareCells() const { return m_spare; }
    int scrollPixels() const;
    double maxScrollExtent() const;
    void scrollToPixels(int pixels);

Q_SIGNALS:
    void scrolled(const ScrollNotification& notification);
    // End was pressed while more rows may come: they are wanted up to the last.
    void endWanted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The controls of the built cell that Tab stops at, in reading order; they leave the window's Tab order.
    QList<QWidget*> tabStops(int index);
    // The row of the built cell holding the widget; -1 for none.
    int rowHolding(const QWidget* widget) const;
    // Gives the focus to the first (or last) control of the nearest row from `from` on, in the direction
    // of Tab, within a screenful of rows; false, the view as it was, when none has one.
    bool focusRowControl(int from, bool next);
    // Tab on past the list (Shift+Tab back before it), to the control that shows there.
    bool leave(bool next);
    int rowCount() const { return std::max(0, m_count - m_trailing); }
    // The row a key moves to from the current one; -1 for a key that moves nothing.
    int rowForKey(int key) const;
    // The first row whose line begins at or below the pixel (clamped to the rows).
    int rowAtPixel(qint64 pixels) const;
    void setCurrent(int index);
    // Moves to the last row; while more may come, asks for them and keeps following the last one.
    void goToEnd();
    void followEnd();
    void ensureVisible(int index);
    void activate(int index);
    QRect cellRect(int index) const;
    void placeFocusFrame();
    int lineCount() const;
    int lineOf(int index) const;
    int lineHeight(int line) const;
    qint64 lineTop(int line) const;
    qint64 contentHeight() const;
    void rebuildOffsets() const;
    void relayout();
    void place(int index, QWidget* cell);
    QWidget* buildCell(int index);
    QWidget* takeSpare(int index);
    // A cell out of view: kept as a spare when cells are bound again, otherwise deleted.
    void release(QWidget* cell);
    void trimSpares();
    void measure(int index, QWidget* cell);
    void dropAll();
    void notify(ScrollNotification::Kind kind, ScrollNotification::Direction direction);

    Mode m_mode;
    CellBuilder m_builder;
    CellBinder m_binder;
    ColumnCount m_columns;
    double m_gridAspect = gridAspect;
    int m_count = 0;
    QHash<int, QWidget*> m_cells;
    QVector<QWidget*> m_spare;
    // List mode: measured heights (-1 until a cell has been built) and their running tops.
    QVector<int> m_heights;
    mutable QVector<qint64> m_tops;
    mutable bool m_topsDirty = true;
    bool m_laying = false;
    int m_lastPixels = 0;
    QTimer m_idle;
    int m_trailing = 0;
    int m_current = -1;
    // End was pressed and the rows after the loaded ones are still coming.
    bool m_followingEnd = false;
    QWidget* m_focusFrame;
};
