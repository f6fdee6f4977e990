/*
 * Shows a long list, a grid or full-height pages while holding widgets just for the cells in view.
 * relayout() is the centre: it sets the scroll range, works out which cells the viewport needs,
 * releases the others, builds or rebinds the missing ones and places them; scrolling, resizing and
 * new counts lead there. m_heights keeps measured heights, with -1 for unknown, and m_tops the
 * positions summed from them, so a changed height must set m_topsDirty. The current row is an
 * index, not a widget, so keyboard code scrolls a row into view before it uses its cell.
 */
#include "shell/LazyListView.h"

#include "widgets/FocusChain.h"
#include "widgets/FocusRing.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QQueue>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// Marks a control of a row that Tab stops at through the list, not through the window's Tab order.
constexpr const char* rowTabStopProperty = "rowTabStop";

// The surface a tap on the cell reaches: the cell's own, or the outermost one inside it.
InkWell* surfaceOf(QWidget* cell) {
    // The search goes level by level, so a surface near the cell's root is found before one nested
    // deeper, such as a button's.
    QQueue<QWidget*> level;
    level.enqueue(cell);
    while (!level.isEmpty()) {
        QWidget* widget = level.dequeue();
        if (auto* well = qobject_cast<InkWell*>(widget))
            return well;
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            level.enqueue(child);
    }
    return nullptr;
}
} // namespace

LazyListView::LazyListView(Mode mode, CellBuilder builder, QWidget* parent)
    : QAbstractScrollArea(parent), m_mode(mode), m_builder(std::move(builder)),
      m_focusFrame(FocusRing::createMark(viewport())) {
    // The framed row is the list's mark of the focus.
    setProperty(FocusRing::ownMarkProperty, true);
    m_focusFrame->setObjectName(QStringLiteral("currentRowFrame"));
    m_focusFrame->hide();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pages hide the bar, yet its value remains the scroll position that the paging code reads and
    // sets.
    setVerticalScrollBarPolicy(mode == Mode::Pages ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    // Each scroll restarts this timer, so Idle is reported once the list has been still for
    // idleMs.
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this,
            [this] { notify(ScrollNotification::Kind::UserScroll, ScrollNotification::Direction::Idle); });
}

// The result is at least 1, since other methods divide by it; a grid without a column function has
// 2.
int LazyListView::columns() const {
    if (m_mode != Mode::Grid)
        return 1;
    // The view's own width, which the scroll bar coming and going does not change.
    return std::max(1, m_columns ? m_columns(width()) : 2);
}

// Without a binder no spare can be given a new row, and takeSpare() calls the binder unchecked, so
// removing it must empty the spares too.
void LazyListView::setCellBinder(CellBinder binder) {
    m_binder = std::move(binder);
    if (m_binder)
        return;
    for (QWidget* cell : std::as_const(m_spare))
        cell->deleteLater();
    m_spare.clear();
}

void LazyListView::setCount(int count) {
    // The same count still lays out, which rebuilds cells dropped by invalidateFrom().
    if (count == m_count) {
        relayout();
        return;
    }
    // Fewer cells (the loader after the last row goes once no row follows) keep the place of the others.
    if (count < m_count)
        invalidateFrom(count);
    m_count = count;
    // Added rows start unmeasured: going from 10 to 12 appends two entries of -1 and keeps the ten
    // known heights.
    m_heights.resize(count, -1);
    m_topsDirty = true;
    relayout();
}

// Drops the cells and heights from the index on and keeps those before it. It does not lay out, so
// the view stays without these cells until a relayout() follows.
void LazyListView::invalidateFrom(int index) {
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it.key() >= index) {
            release(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = std::max(0, index); i < m_heights.size(); ++i)
        m_heights[i] = -1;
    m_topsDirty = true;
}

void LazyListView::reset(int count) {
    m_current = -1;
    m_followingEnd = false;
    dropAll();
    m_count = count;
    m_heights = QVector<int>(count, -1);
    m_topsDirty = true;
    // Moving the bar can run scrollContentsBy() and so relayout() at once; the count and heights
    // must already be those of the new rows.
    verticalScrollBar()->setValue(0);
    m_lastPixels = 0;
    relayout();
}

int LazyListView::scrollPixels() const {
    return verticalScrollBar()->value();
}

double LazyListView::maxScrollExtent() const {
    return verticalScrollBar()->maximum();
}

void LazyListView::scrollToPixels(int pixels) {
    verticalScrollBar()->setValue(pixels);
}

int LazyListView::lineCount() const {
    const int c = columns();
    // Rounds up so that a partly filled last line counts: 7 cells in 3 columns give (7 + 2) / 3 =
    // 3 lines.
    return (m_count + c - 1) / c;
}

int LazyListView::lineOf(int index) const {
    return index / columns();
}

// Grid and Pages lines are equally high, whatever the line. A grid 400 px wide with 2 columns and
// an aspect of 1.5 has lines of 300 px.
int LazyListView::lineHeight(int line) const {
    switch (m_mode) {
    case Mode::Grid:
        return static_cast<int>(std::lround(viewport()->width() / double(columns()) * m_gridAspect));
    case Mode::Pages:
        return std::max(1, viewport()->height());
    case Mode::List:
        break;
    }
    // Unmeasured rows count with the estimate, so the scroll range and the rows below shift once
    // the real height is known.
    return m_heights.value(line, -1) >= 0 ? m_heights[line] : estimatedCellHeight;
}

// Sums the line heights into m_tops, with one entry more than there are rows: heights of 40, 60
// and 50 give 0, 40, 100 and 150, the last being the whole height.
void LazyListView::rebuildOffsets() const {
    m_tops.resize(m_count + 1);
    qint64 top = 0;
    for (int line = 0; line < m_count; ++line) {
        m_tops[line] = top;
        top += lineHeight(line);
    }
    m_tops[m_count] = top;
    m_topsDirty = false;
}

qint64 LazyListView::lineTop(int line) const {
    if (m_mode != Mode::List)
        return qint64(line) * lineHeight(line);
    if (m_topsDirty)
        rebuildOffsets();
    // An index past the end yields the total height.
    return m_tops.value(line, m_tops.value(m_count));
}

qint64 LazyListView::contentHeight() const {
    // The top of the line after the last one is the height of everything before it.
    return lineTop(lineCount());
}

// Takes a spare the binder accepts, or else has the builder make a cell, and registers it. If the
// builder returns null the index stays without a cell, and the next relayout() asks for it again.
QWidget* LazyListView::buildCell(int index) {
    QWidget* cell = takeSpare(index);
    if (!cell) {
        cell = m_builder(index);
        if (!cell)
            return nullptr;
        cell->setParent(viewport());
    }
    // Registered before tabStops(), which looks the cell up in m_cells.
    m_cells.insert(index, cell);
    // Polished before it is measured: the style sheets size it, and its labels turn plain text
    // (PlainTextLabels) before any text of a record is laid out.
    cell->ensurePolished();
    // Called for its side effect: it takes the row's controls out of the window's Tab order.
    tabStops(index);
    measure(index, cell);
    cell->show();
    return cell;
}

// Offers the spares to the binder, latest released first, until it reports that one now shows this
// row. Refused spares stay for other rows.
QWidget* LazyListView::takeSpare(int index) {
    for (int i = m_spare.size() - 1; i >= 0; --i) {
        QWidget* cell = m_spare.at(i);
        if (m_binder(cell, index)) {
            m_spare.remove(i);
            return cell;
        }
    }
    return nullptr;
}

// Hides the cell and keeps it for reuse, or deletes it when there is no binder. The caller must
// take it out of m_cells.
void LazyListView::release(QWidget* cell) {
    cell->hide();
    if (m_binder)
        m_spare.append(cell);
    else
        cell->deleteLater();
}

void LazyListView::trimSpares() {
    // Keeps as many spares as there are cells in view, but at least minSpareCells. The oldest go
    // first, since new ones are appended.
    const qsizetype keep = std::max<qsizetype>(minSpareCells, m_cells.size());
    while (m_spare.size() > keep)
        m_spare.takeFirst()->deleteLater();
}

void LazyListView::measure(int index, QWidget* cell) {
    if (m_mode != Mode::List)
        return;
    const int width = viewport()->width();
    int height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
    // A cell of fixed height keeps it, whatever its hint says.
    if (cell->minimumHeight() == cell->maximumHeight())
        height = cell->minimumHeight();
    height = std::max(0, height);
    // An unchanged height leaves the offsets valid and spares summing them again.
    if (m_heights[index] != height) {
        m_heights[index] = height;
        m_topsDirty = true;
    }
}

// Measures again the built cell that is or contains this widget, then lays out so the rows below
// follow. A widget outside the built cells changes nothing.
void LazyListView::remeasure(QWidget* inside) {
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == inside || it.value()->isAncestorOf(inside)) {
            measure(it.key(), it.value());
            relayout();
            return;
        }
    }
}

void LazyListView::remeasureCellOf(QWidget* inside) {
    // The nearest list above the widget is the one that measures it, and the walk ends there;
    // outside a list nothing happens.
    for (QWidget* up = inside->parentWidget(); up; up = up->parentWidget())
        if (auto* list = qobject_cast<LazyListView*>(up)) {
            list->remeasure(inside);
            return;
        }
}

void LazyListView::showCellLine(QLabel* line, const QString& text) {
    // isHidden() tells the label's own state; isVisible() would also be false while its cell is
    // hidden. Leaving early avoids a needless layout.
    if (line->text() == text && line->isHidden() == text.isEmpty())
        return;
    line->setText(text);
    line->setVisible(!text.isEmpty());
    remeasureCellOf(line);
}

void LazyListView::place(int index, QWidget* cell) {
    cell->setGeometry(cellRect(index));
}

void LazyListView::relayout() {
    // Setting the range can move the bar, which calls scrollContentsBy() and comes back here in
    // the middle of a layout.
    if (m_laying)
        return;
    m_laying = true;
    // Building cells in List mode measures them, which may move the ones below: a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const bool wasDirty = m_topsDirty;
        const int viewHeight = viewport()->height();
        QScrollBar* bar = verticalScrollBar();
        bar->setPageStep(viewHeight);
        bar->setSingleStep(m_mode == Mode::Pages ? viewHeight : 20);
        // The range is set before the value is read, because a shorter content makes the bar pull
        // its value back.
        bar->setRange(0, static_cast<int>(std::max<qint64>(0, contentHeight() - viewHeight)));
        const qint64 top = bar->value();
        const qint64 bottom = top + viewHeight;

        int first = 0;
        if (m_mode == Mode::List) {
            if (m_topsDirty)
                rebuildOffsets();
            // Finds the last row starting at or above the top edge. With tops of 0, 40 and 100 and
            // a scroll of 40, upper_bound gives index 2, less 1 is row 1. The final entry, the
            // total height, is left out of the search.
            first =
                static_cast<int>(std::upper_bound(m_tops.begin(), m_tops.end() - 1, top) - m_tops.begin()) -
                1;
        } else {
            first = static_cast<int>(top / std::max(1, lineHeight(0)));
        }
        // An empty list gives -1 above, which becomes 0 here.
        first = std::clamp(first, 0, std::max(0, lineCount() - 1));
        // Ends one past the last line in view. With those tops and a view of 100 px the bottom is
        // 140, so rows 1 and 2 are in and last is 3.
        int last = first;
        while (last < lineCount() && lineTop(last) < bottom)
            ++last;

        const int c = columns();
        const int from = first * c;
        // The last line may be short: 3 lines of 3 columns reach 9, but 7 cells stop at 7.
        const int to = std::min(m_count, last * c);
        // Released before new ones are built, so that cells scrolled out can serve the rows
        // scrolled in.
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (it.key() < from || it.key() >= to) {
                release(it.value());
                it = m_cells.erase(it);
            } else {
                ++it;
            }
        }
        for (int index = from; index < to; ++index)
            if (!m_cells.contains(index))
                buildCell(index);
        // Cells already there are placed as well, since the scroll position or heights above them
        // may have changed.
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
            place(it.key(), it.value());
        if (!m_topsDirty || wasDirty == m_topsDirty)
            break;
    }
    trimSpares();
    m_laying = false;
    placeFocusFrame();
}

// Releases the built cells but leaves heights and scroll position alone; the caller resets what it
// needs and lays out.
void LazyListView::dropAll() {
    for (QWidget* cell : std::as_const(m_cells))
        release(cell);
    m_cells.clear();
}

void LazyListView::notify(ScrollNotification::Kind kind, ScrollNotification::Direction direction) {
    Q_EMIT scrolled({kind, direction, maxScrollExtent(), double(scrollPixels())});
}

void LazyListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A change of height alone keeps the cells and their measured heights.
    if (event->oldSize().width() != event->size().width()) {
        // Heights and columns follow the width.
        dropAll();
        m_heights.fill(-1);
        m_topsDirty = true;
    }
    relayout();
}

void LazyListView::scrollContentsBy(int, int) {
    relayout();
    // Read after the layout, which can itself shift the bar.
    const int pixels = scrollPixels();
    if (pixels == m_lastPixels)
        return;
    const auto direction = pixels > m_lastPixels ? ScrollNotification::Direction::Forward
                                                 : ScrollNotification::Direction::Reverse;
    // Stored before the signals go out, since a listener that scrolls the list comes back into
    // this method.
    m_lastPixels = pixels;
    notify(ScrollNotification::Kind::UserScroll, direction);
    notify(ScrollNotification::Kind::Update, direction);
    m_idle.start();
}

bool LazyListView::viewportEvent(QEvent* event) {
    // The person moves the list elsewhere: it no longer follows the rows coming to the end.
    if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress)
        m_followingEnd = false;
    if (m_mode == Mode::Pages && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // One wheel event turns one page, however large its delta; the bar's range stops it at the
        // first and last page.
        const int steps = wheel->angleDelta().y() > 0 ? -1 : 1;
        verticalScrollBar()->setValue(scrollPixels() + steps * viewport()->height());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Also continues a jump to the end: while it is being followed, the row that is now last becomes
// current.
void LazyListView::setTrailingCells(int cells) {
    m_trailing = std::max(0, cells);
    if (m_followingEnd)
        followEnd();
    placeFocusFrame();
}

void LazyListView::goToEnd() {
    // Trailing cells mean that the end is not reached yet, so the list asks for it with
    // endWanted() and keeps following as setTrailingCells() reports changes.
    m_followingEnd = m_trailing > 0;
    followEnd();
    if (m_followingEnd)
        Q_EMIT endWanted();
}

void LazyListView::followEnd() {
    if (rowCount() > 0) {
        setCurrent(rowCount() - 1);
        ensureVisible(m_current);
    }
    // No trailing cells are left: this was the real end.
    if (m_trailing == 0)
        m_followingEnd = false;
}

void LazyListView::focusRow(int index) {
    if (rowCount() == 0)
        return;
    // Focus comes first, with a reason other than Tab, so that focusInEvent() does not choose a
    // row of its own.
    setFocus(Qt::OtherFocusReason);
    setCurrent(std::clamp(index, 0, rowCount() - 1));
    ensureVisible(m_current);
}

int LazyListView::rowAtPixel(qint64 pixels) const {
    int line = 0;
    if (m_mode == Mode::List) {
        if (m_topsDirty)
            rebuildOffsets();
        line =
            static_cast<int>(std::upper_bound(m_tops.begin(), m_tops.end() - 1, pixels) - m_tops.begin()) - 1;
    } else {
        line = static_cast<int>(pixels / std::max(1, lineHeight(0)));
    }
    line = std::clamp(line, 0, std::max(0, lineCount() - 1));
    const int column = m_current >= 0 ? m_current % columns() : 0;
    return std::min(rowCount() - 1, line * columns() + column);
}

// Tells where a key would lead, without moving. -1 means the key is not the list's, or that there
// are no rows; with no row current, the arrow and page keys start at the first row in view.
int LazyListView::rowForKey(int key) const {
    const int rows = rowCount();
    if (rows == 0)
        return -1;
    const int first = rowAtPixel(scrollPixels());
    const int step = m_mode == Mode::Grid ? columns() : 1;
    switch (key) {
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return rows - 1;
    case Qt::Key_Down:
        // A step past the end lands on the last row: in a grid of 3 columns and 8 rows, Down from
        // 6 gives min(7, 9) = 7.
        return m_current < 0 ? first : std::min(rows - 1, m_current + step);
    case Qt::Key_Up:
        return m_current < 0 ? first : std::max(0, m_current - step);
    case Qt::Key_Right:
        // Sideways keys have no meaning outside a grid and are left to the base class.
        return m_mode != Mode::Grid ? -1 : m_current < 0 ? first : std::min(rows - 1, m_current + 1);
    case Qt::Key_Left:
        return m_mode != Mode::Grid ? -1 : m_current < 0 ? first : std::max(0, m_current - 1);
    case Qt::Key_PageDown:
        // At least the next line; how far a screen goes the key itself finds out.
        return m_current < 0 ? first : std::min(rows - 1, m_current + step);
    case Qt::Key_PageUp:
        return m_current < 0 ? first : std::max(0, m_current - step);
    default:
        return -1;
    }
}

void LazyListView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Keys of the number pad carry their own modifier, which must not make them differ from the
    // main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Home and Ctrl+End go to the first and last row, as Home and End do.
    const bool toAnEnd = (key == Qt::Key_Home || key == Qt::Key_End) && modifiers == Qt::ControlModifier;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (command && !toAnEnd) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        // Only the list's own: a control inside a row (its menu button) passes these on.
        if (hasFocus() && m_current >= 0 && m_current < rowCount())
            activate(m_current);
        else
            event->ignore();
        return;
    }
    const int row = rowForKey(key);
    if (row < 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // A key passed on by a control inside a row moves the list, which takes the keyboard to show where.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
    // Moving by key gives up following the end; for End, goToEnd() may turn it on again.
    m_followingEnd = false;
    if (key == Qt::Key_End) {
        goToEnd();
    } else if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        // The view moves by a screen, and the row with it, keeping its place on the screen; with no row
        // current yet, from the first row in view.
        if (m_current < 0)
            m_current = row;
        const int line = lineOf(m_current);
        // The centre of the current row as seen in the view. If it is at 120 and the view pages
        // from 0 to 500, the new row is the one at 620.
        const qint64 middle = lineTop(line) + lineHeight(line) / 2 - scrollPixels();
        verticalScrollBar()->triggerAction(key == Qt::Key_PageDown ? QScrollBar::SliderPageStepAdd
                                                                   : QScrollBar::SliderPageStepSub);
        // A row scrolled off above the view has a negative centre, which counts as the top edge.
        const int to = rowAtPixel(scrollPixels() + std::max<qint64>(0, middle));
        // At either end the view cannot move: the row still does.
        setCurrent(to != m_current ? to : row);
        ensureVisible(m_current);
    } else {
        setCurrent(row);
        ensureVisible(m_current);
    }
    event->accept();
}

void LazyListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Reached with Tab, the list offers its first row in view.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // A current row is kept, so coming back with Tab returns to it.
    if (tabbed && m_current < 0 && rowCount() > 0)
        setCurrent(rowAtPixel(scrollPixels()));
    placeFocusFrame();
}

void LazyListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    placeFocusFrame();
}

// Lists the visible, enabled controls of a built row in reading order, and is empty for a row
// without a cell. It also removes Tab from their focus policy and marks them by property, so that
// later calls still recognise them.
QList<QWidget*> LazyListView::tabStops(int index) {
    QWidget* cell = m_cells.value(index);
    if (!cell)
        return {};
    QList<QWidget*> stops;
    QList<QWidget*> widgets = cell->findChildren<QWidget*>();
    widgets.prepend(cell);
    for (QWidget* widget : std::as_const(widgets)) {
        if (widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::TabFocus));
            widget->setProperty(rowTabStopProperty, true);
        }
        // Visibility is asked relative to the cell, which may itself not be shown yet.
        if (widget->property(rowTabStopProperty).toBool() && widget->isVisibleTo(cell) && widget->isEnabled())
            stops << widget;
    }
    const auto place = [cell](const QWidget* widget) {
        const QPoint at = widget->mapTo(cell, QPoint(0, 0));
        // Compares top before left, so controls read line by line; those at the same place keep
        // their order.
        return std::pair(at.y(), at.x());
    };
    std::stable_sort(stops.begin(), stops.end(),
                     [&place](const QWidget* a, const QWidget* b) { return place(a) < place(b); });
    return stops;
}

int LazyListView::rowHolding(const QWidget* widget) const {
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it.value() == widget || it.value()->isAncestorOf(widget))
            return it.key();
    return -1;
}

// Looks from a row onwards for a control to focus: the first in the row when going forwards, the
// last when going backwards. Cells exist just around the view, so each row is scrolled in before
// it is searched.
bool LazyListView::focusRowControl(int from, bool next) {
    const int before = scrollPixels();
    // Rows with no control for as far as a screen shows: the list offers none.
    const int screenful = std::max<int>(1, static_cast<int>(m_cells.size()));
    for (int row = from, tried = 0; row >= 0 && row < rowCount() && tried <= screenful;
         row += next ? 1 : -1, ++tried) {
        ensureVisible(row);
        const QList<QWidget*> stops = tabStops(row);
        if (stops.isEmpty())
            continue;
        setCurrent(row);
        (next ? stops.first() : stops.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Nothing was found, so the view returns to where it was before the search.
    scrollToPixels(before);
    return false;
}

// Tab pressed in a child widget climbs to this method through QWidget's default handling. From the
// list itself it enters the current row's controls, from a control it goes to the next in the row,
// then to the neighbouring rows, and at the ends it returns to the list or leaves it.
bool LazyListView::focusNextPrevChild(bool next) {
    QWidget* focused = QApplication::focusWidget();
    const int row = rowHolding(focused);
    if (focused != this && row < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    if (focused == this) {
        const int first = m_current >= 0 ? m_current : rowAtPixel(scrollPixels());
        if (next && rowCount() > 0 && focusRowControl(first, true))
            return true;
        return leave(next);
    }
    ensureVisible(row);
    const QList<QWidget*> stops = tabStops(row);
    const qsizetype at = stops.indexOf(focused);
    const qsizetype to = at + (next ? 1 : -1);
    // A focused widget that is not among the stops gives -1 and moves on to the neighbouring row.
    if (at >= 0 && to >= 0 && to < stops.size()) {
        stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (focusRowControl(row + (next ? 1 : -1), next))
        return true;
    // Past the first row's controls Shift+Tab comes back to the list; past the last row's Tab leaves it.
    setCurrent(row);
    if (next)
        return leave(true);
    setFocus(Qt::BacktabFocusReason);
    return true;
}

bool LazyListView::leave(bool next) {
    // Where the list shows, not where its widgets were made: the window's own order may put the bar
    // below before the bar above.
    if (QWidget* beside = FocusChain::besideInReadingOrder(this, next)) {
        beside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // With no neighbour found, the window's own Tab order decides.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// Changes the row and its frame but does not scroll; callers add ensureVisible() where the row
// must be seen.
void LazyListView::setCurrent(int index) {
    m_current = index;
    placeFocusFrame();
}

// Scrolls no further than needed. In a view of 300 px at 100, a row from 380 to 440 ends below
// 400, so the bar goes to 440 - 300 = 140.
void LazyListView::ensureVisible(int index) {
    // Heights are known once cells are built: the cells each move brings into view may move the row
    // again, until it stays.
    constexpr int maxPasses = 20;
    QScrollBar* bar = verticalScrollBar();
    for (int pass = 0; pass < maxPasses; ++pass) {
        // Worked out anew in each pass, since cells measured in the last one may have shifted the
        // row.
        const int line = lineOf(index);
        const qint64 top = lineTop(line);
        const qint64 bottom = top + lineHeight(line);
        const int before = bar->value();
        if (top < before)
            bar->setValue(static_cast<int>(top));
        else if (bottom > before + viewport()->height())
            bar->setValue(static_cast<int>(bottom - viewport()->height()));
        // Needed even when the bar stays put, so that the row's cell is built if it was missing.
        relayout();
        if (bar->value() == before)
            break;
    }
}

void LazyListView::activate(int index) {
    // Without this a row out of view would have no cell to activate.
    ensureVisible(index);
    QWidget* cell = m_cells.value(index);
    InkWell* surface = cell ? surfaceOf(cell) : nullptr;
    // A row without a surface, or with a disabled one, ignores the key.
    if (surface && surface->isEnabled())
        surface->activate();
}

// Gives the cell's place in viewport coordinates, so y is negative for a row that starts above the
// view.
QRect LazyListView::cellRect(int index) const {
    const int line = lineOf(index);
    const int y = static_cast<int>(lineTop(line) - scrollPixels());
    const int width = viewport()->width();
    if (m_mode != Mode::Grid)
        return {0, y, width, lineHeight(line)};
    const int c = columns();
    const int column = index % c;
    // Both edges come from the same formula, so rounding leaves no gaps: 100 px in 3 columns has
    // edges at 0, 33, 66 and 100.
    const int left = width * column / c;
    return {left, y, width * (column + 1) / c - left, lineHeight(line)};
}

void LazyListView::placeFocusFrame() {
    // The frame shows while the list itself has the focus, not while a control inside a row has
    // it.
    const bool shown = hasFocus() && m_current >= 0 && m_current < rowCount();
    if (shown) {
        m_focusFrame->setGeometry(cellRect(m_current));
        // Cells built since would otherwise lie above the frame.
        m_focusFrame->raise();
    }
    m_focusFrame->setVisible(shown);
}
