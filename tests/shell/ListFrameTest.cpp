/*
 * Drives a complete list screen through the fixture and checks paging, search, filters, shared
 * events, app-bar contents, the card grid and the keyboard. A test usually shows the fixture,
 * waits for the first 50 rows, notes the number of queries so far, acts, and then waits for the
 * query log or the row count to change. Most effects arrive through the event loop, so an expected
 * change is polled for, while an expected absence is checked after a fixed wait. Rows are numbered
 * from 0, so the last of 120 is 119.
 */
#include "ListFrameFixture.h"

#include "core/AppEvents.h"
#include "shell/AppBarProvider.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/BackGuard.h"
#include "widgets/SearchTitleWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Only cells that are built count, so the result says something about the end of the list only
// after scrolling there.
int builtLoaders(const LazyListView& view) {
    int loaders = 0;
    for (QWidget* cell : view.builtCells())
        loaders += cell->objectName() == QStringLiteral("bottomLoader");
    return loaders;
}
} // namespace

TEST(ListFrameTest, ScrollingLoadsPagesOf50UntilTheEndAndThenDropsTheLoader) {
    ListFrameFixture list(120);
    list.show();
    ASSERT_TRUE(list.waitLoaded(50));
    LazyListView* view = list.state->layoutView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->count(), 51); // the loader after the rows

    list.scrollToEnd();
    ASSERT_TRUE(list.waitLoaded(100));
    EXPECT_EQ(view->count(), 101);
    processEventsFor(120ms); // past the throttle of next-page requests
    list.scrollToEnd();
    ASSERT_TRUE(list.waitLoaded(120));
    processEventsFor(50ms);
    // The third page brings 20 rows instead of 50, which is enough to know the end: the loader
    // goes and no query at offset 120 follows.
    EXPECT_EQ(view->count(), 120);
    list.scrollToEnd();
    EXPECT_EQ(builtLoaders(*view), 0);
    EXPECT_EQ(list.log->offsets, (QList<int>{0, 50, 100}));
}

// Rows of 40 fill 600 pixels with 15, so the limit of 16 leaves room for a row cut at the edge.
// Building the whole first page would give 50.
TEST(ListFrameTest, OnlyTheCellsInViewAreBuilt) {
    ListFrameFixture list(5000);
    list.state->modelsBloc(); // created at set-up
    list.show();
    ASSERT_TRUE(list.waitLoaded(50));
    // 600 px high window less the app bar, rows of 40 px.
    EXPECT_LE(list.state->layoutView()->builtCells().size(), 16);
}

TEST(ListFrameTest, ANextPageIsAskedOnlyWithin300PixelsOfTheEndAndNotWhileReading) {
    ListFrameFixture list(500);
    list.show();
    ASSERT_TRUE(list.waitLoaded(50));
    const int calls = list.log->calls;
    // The extent is 1000, so position 699 leaves 301 pixels and must ask for nothing. Position 700
    // leaves exactly 300, which already counts as near the end.
    list.state->onListScroll({ScrollNotification::Kind::Update, {}, 1000, 699});
    processEventsFor(30ms);
    EXPECT_EQ(list.log->calls, calls);
    list.state->onListScroll({ScrollNotification::Kind::Update, {}, 1000, 700});
    ASSERT_TRUE(list.waitLoaded(100));
    EXPECT_EQ(list.log->offsets.constLast(), 50);
}

TEST(ListFrameTest, TypingASearchReloadsOnceAfterTheDebounceAndClosingClearsIt) {
    ListFrameFixture list(120);
    list.show();
    ASSERT_TRUE(list.waitLoaded(50));
    list.state->openSearch();
    processEventsFor(30ms);
    SearchTitleWidget* search = list.state->searchField();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(list.bloc.provider().titleWidget, search);
    EXPECT_TRUE(processEventsUntil([search] { return search->field()->hasFocus(); }, 1s));
    // Counted after the search has opened, so that only queries caused by typing are measured.
    const int calls = list.log->calls;
    QTest::keyClicks(search->field(), QStringLiteral("12"));
    // Still inside the debounce: neither of the two keystrokes may have caused a query yet.
    processEventsFor(300ms);
    EXPECT_EQ(list.log->calls, calls);
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 1; }, 2s));
    // A separate reload for the first keystroke would turn up during this extra wait.
    processEventsFor(900ms);
    EXPECT_EQ(list.log->calls, calls + 1);
    EXPECT_EQ(list.log->searches.constLast(), QStringLiteral("12"));

    list.state->closeSearch();
    // The bloc's text is cleared at once, whereas the query without it comes later and has to be
    // waited for.
    EXPECT_EQ(list.state->modelsBloc().searchText(), QString());
    ASSERT_TRUE(processEventsUntil([&] { return list.log->searches.constLast().isEmpty(); }, 2s));
    processEventsFor(30ms);
    EXPECT_EQ(list.bloc.provider().titleWidget, nullptr);
    EXPECT_EQ(list.bloc.provider().title, BaseFragmentState::defaultTitle);
}

TEST(ListFrameTest, ClosingAnEmptySearchDoesNotRestartTheList) {
    ListFrameFixture list(10);
    list.show();
    list.state->openSearch(false);
    processEventsFor(30ms);
    const int calls = list.log->calls;
    list.state->closeSearch();
    // Long enough for a delayed reload to show up in the log, not just an immediate one.
    processEventsFor(1s);
    EXPECT_EQ(list.log->calls, calls);
}

TEST(ListFrameTest, OpeningWithoutAutofocusLeavesTheFocusAndTheNextOpeningFocusesAgain) {
    ListFrameFixture list(10);
    list.show();
    list.state->openSearch(false);
    processEventsFor(50ms);
    ASSERT_NE(list.state->searchField(), nullptr);
    EXPECT_FALSE(list.state->searchField()->field()->hasFocus());
    // Closing and opening again checks that the earlier request not to focus does not carry over
    // to an opening with the default argument.
    list.state->closeSearch();
    processEventsFor(50ms);
    list.state->openSearch();
    EXPECT_TRUE(processEventsUntil([&] { return list.state->searchField()->field()->hasFocus(); }, 1s));
}

TEST(ListFrameTest, NeedRefreshMergesItsFiltersAndRestarts) {
    BaseListFragment view;
    view.additiveFilters = QVariantMap{{QStringLiteral("stato_N"), true}, {QStringLiteral("anno"), 2023}};
    ListFrameFixture list(120, view);
    list.show();
    ASSERT_TRUE(list.waitLoaded(50));
    // Loading a second page first makes the restart visible: the next offset must go back to 0 and
    // the row count from 100 to 50.
    list.scrollToEnd();
    ASSERT_TRUE(list.waitLoaded(100));
    const int calls = list.log->calls;

    eventbus().fire(NeedRefreshEvent(QVariantMap{{QStringLiteral("anno"), 2024}}));
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 1; }));
    // The event replaces anno and leaves stato_N alone, so its map is merged into the current
    // filters and does not replace them.
    const QVariantMap expected{{QStringLiteral("stato_N"), true}, {QStringLiteral("anno"), 2024}};
    EXPECT_EQ(list.log->filters.constLast(), expected);
    EXPECT_EQ(list.log->offsets.constLast(), 0);
    ASSERT_TRUE(list.waitLoaded(50));

    // An event without filters still reloads, and the 2024 from the previous event must persist.
    eventbus().fire(NeedRefreshEvent());
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 2; }));
    EXPECT_EQ(list.log->filters.constLast(), expected);
}

TEST(ListFrameTest, SharedEventsReloadTheList) {
    ListFrameFixture list(10);
    list.show();
    int calls = list.log->calls;
    eventbus().fire(DatabaseUpdated{});
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 1; }));
    // The count is taken again before each event, so that each one has to cause a query of its
    // own.
    calls = list.log->calls;
    eventbus().fire(ShowExtraChanged{});
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 1; }));
    calls = list.log->calls;
    eventbus().fire(CurrentMagazzinoChangedEvent{});
    ASSERT_TRUE(processEventsUntil([&] { return list.log->calls == calls + 1; }));
}

TEST(ListFrameTest, AnEndedScreenNoLongerListens) {
    auto list = std::make_unique<ListFrameFixture>(10);
    list->show();
    // Holding the log here keeps it alive after the fixture is gone, so queries made by a screen
    // that still listened would be seen.
    auto log = list->log;
    const int calls = log->calls;
    list.reset();
    eventbus().fire(NeedRefreshEvent());
    processEventsFor(50ms);
    EXPECT_EQ(log->calls, calls);
}

TEST(ListFrameTest, ActionsFollowTheFlagsAndAreNeverEmpty) {
    ListFrameFixture list(10);
    list.show();
    // The fixture leaves out null actions, so these comparisons cover just the actions that are
    // present.
    EXPECT_EQ(list.actionNames(), QStringList{QStringLiteral("searchAction")});
    list.state->openSearch(false);
    processEventsFor(30ms);
    EXPECT_EQ(list.actionNames(), QStringList{QStringLiteral("closeSearchAction")});
    EXPECT_EQ(list.bloc.provider().filtersDrawer, nullptr); // no filter items, no drawer
}

TEST(ListFrameTest, AnEmptyResultShowsNessunRisultato) {
    ListFrameFixture list(0);
    list.show();
    ASSERT_NE(list.state->bodyContent(), nullptr);
    EXPECT_EQ(list.state->bodyContent()->objectName(), QStringLiteral("emptyBody"));
}

TEST(ListFrameTest, TheGridColumnsFollowTheWindowWidth) {
    // Each pair of neighbours straddles a limit: 600, 880, 1140, 1440 and 1720 still belong to the
    // smaller number of columns, and one pixel more adds a column.
    const QList<std::pair<int, int>> cases{{600, 2},  {601, 3},  {880, 3},  {881, 4},  {1140, 4},
                                           {1141, 5}, {1440, 5}, {1441, 6}, {1720, 6}, {1721, 7}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(BaseFragmentStateListBase::gridColumnsForWidth(width), columns) << width;
}

TEST(ListFrameTest, TheCardGridLaysCellsInColumnsOneAndSixTenthsTallAsWide) {
    ListFrameFixture list(60, {}, 1200, 900);
    // Set before the window is shown, so that the layout is built as a grid from the start.
    list.state->card = true;
    list.show();
    LazyListView* view = list.state->layoutView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->mode(), LazyListView::Mode::Grid);
    // A width of 1200 lies between 1141 and 1440, hence five columns. Index 5 is therefore the
    // first cell of the second row. Were the cells to share the full width, each would be 240 wide
    // and 384 tall.
    EXPECT_EQ(view->columns(), 5);
    QWidget* first = view->builtCells().value(0);
    QWidget* sixth = view->builtCells().value(5);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(sixth, nullptr);
    EXPECT_NEAR(first->height(), first->width() * 1.6, 2);
    EXPECT_EQ(sixth->x(), 0);
    EXPECT_EQ(sixth->y(), first->y() + first->height());
}

TEST(ListFrameTest, AnEmbeddedScreenPublishesOnlyAfterAShowExtraChange) {
    BaseListFragment view;
    view.embedded = true;
    ListFrameFixture list(10, view);
    list.show();
    processEventsFor(50ms);
    // An empty title stands for nothing published so far; the event below must then fill it.
    EXPECT_TRUE(list.bloc.provider().title.isEmpty());
    eventbus().fire(ShowExtraChanged{});
    ASSERT_TRUE(processEventsUntil([&] { return !list.bloc.provider().title.isEmpty(); }));
}

TEST(ListFrameTest, LeavingWhileTheSearchIsOpenClosesTheSearchAndKeepsTheScreen) {
    ListFrameFixture list(10);
    list.show();
    list.state->openSearch(false);
    processEventsFor(30ms);
    auto* guard = list.state->findChild<BackGuard*>();
    ASSERT_NE(guard, nullptr);
    bool left = false;
    QObject::connect(guard, &BackGuard::leaveAccepted, [&] { left = true; });
    // The key goes straight to the guard, so the test does not depend on which widget has the
    // focus.
    QTest::keyClick(guard, Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !list.state->isSearchOpen(); }));
    processEventsFor(30ms);
    EXPECT_FALSE(left);
    EXPECT_EQ(list.bloc.provider().titleWidget, nullptr);
}

TEST(ListFrameTest, TheSearchFieldShowsASearchTextSetByTheScreen) {
    ListFrameFixture list(10);
    list.show();
    list.state->openSearch(false);
    processEventsFor(30ms);
    // The field is already open here, so the text set by code has to reach an existing widget.
    list.state->changeSearchText(QStringLiteral("8001234"), false);
    ASSERT_NE(list.state->searchField(), nullptr);
    EXPECT_EQ(list.state->searchField()->field()->text(), QStringLiteral("8001234"));
}

namespace {
// The row the keyboard is on, as the list shows it: the row its frame is drawn over; -1 for none.
int currentRow(const ListFrameFixture& list) {
    // The result is read from the widgets on screen, not from a stored index, so a frame that is
    // hidden, misplaced or covered by its row gives -1.
    LazyListView* view = list.state->layoutView();
    auto* frame = view ? view->viewport()->findChild<QWidget*>(QStringLiteral("currentRowFrame")) : nullptr;
    if (!frame || !frame->isVisible())
        return -1;
    // Drawn over the row: later among the viewport's children.
    const QObjectList& stack = view->viewport()->children();
    // Qt paints sibling widgets in the order of the children list, so a later position means on
    // top. Both geometries are relative to the viewport and can be compared directly.
    for (auto it = view->builtCells().cbegin(); it != view->builtCells().cend(); ++it)
        if (it.value()->isVisible() && it.value()->geometry() == frame->geometry() &&
            stack.indexOf(frame) > stack.indexOf(it.value()))
            return it.key();
    return -1;
}
} // namespace

TEST(ListFrameTest, ASearchOfOneResultOpensItWithDownAndReturn) {
    ListFrameFixture list(120);
    list.show();
    // Keyboard focus needs an active window; without one the hasFocus checks could wait in vain.
    QApplication::setActiveWindow(&list.window);
    list.state->openSearch();
    SearchTitleWidget* search = list.state->searchField();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(processEventsUntil([search] { return search->field()->hasFocus(); }, 1s));
    // Among 0 to 119 only 119 contains these digits, so the search leaves one row, at index 0.
    UserDriver::type(QStringLiteral("119"));
    // All three conditions are needed: the text alone may change while the rows of the previous
    // query are still there.
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return list.state->modelsBloc().searchText() == QStringLiteral("119") &&
                   list.state->modelsBloc().state().isLoaded() && list.state->modelsBloc().itemsCount() == 1;
        },
        3s));
    processEventsFor(50ms);

    // Down is pressed in the search field and must move the focus into the list, so that Return
    // then opens the row.
    UserDriver::press(Qt::Key_Down);
    EXPECT_TRUE(list.state->layoutView()->hasFocus());
    EXPECT_EQ(currentRow(list), 0) << "the current row shows";
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(list.state->tapped, QList<int>{119});
}

TEST(ListFrameTest, TheKeysMoveTheCurrentRowByOneAScreenAndToTheEnds) {
    ListFrameFixture list(120);
    list.show();
    QApplication::setActiveWindow(&list.window);
    ASSERT_TRUE(list.waitLoaded(50));
    LazyListView* view = list.state->layoutView();
    // Dropping the focus first makes the next line a real change of focus, with Tab as its reason,
    // even if the list already had it.
    view->clearFocus();
    view->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(currentRow(list), 0) << "reached with Tab, the list offers its first row";

    // From row 0 this goes to 1, to 2 and back to 1.
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Up);
    EXPECT_EQ(currentRow(list), 1);

    // A screen of rows 40 high: the current row keeps its place on the screen.
    const int screen = view->viewport()->height() / 40;
    // In a viewport 560 high, for instance, a screen is 14 rows, so row 1 leads to about row 15
    // and the list scrolls by about 560. The tolerances of one row and 40 pixels allow for
    // alignment to whole rows.
    UserDriver::press(Qt::Key_PageDown);
    EXPECT_NEAR(currentRow(list), 1 + screen, 1);
    EXPECT_NEAR(view->scrollPixels(), view->viewport()->height(), 40);
    UserDriver::press(Qt::Key_PageUp);
    EXPECT_EQ(currentRow(list), 1);
    EXPECT_EQ(view->scrollPixels(), 0);

    // End: the last row of the list, whose pages come for it, not the loader below it.
    UserDriver::press(Qt::Key_End);
    // At the start only 50 rows are loaded, so End has to fetch two more pages before row 119
    // exists.
    ASSERT_TRUE(processEventsUntil([&] { return currentRow(list) == 119; }));
    EXPECT_EQ(list.log->offsets, (QList<int>{0, 50, 100}));
    UserDriver::press(Qt::Key_Home);
    EXPECT_EQ(currentRow(list), 0);
    EXPECT_EQ(view->scrollPixels(), 0);

    // Down moves from row 0 to row 1, and then Space and Return each tap it, which gives two
    // entries.
    UserDriver::press(Qt::Key_Down);
    UserDriver::press(Qt::Key_Space);
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(list.state->tapped, (QList<int>{1, 1}));
}

// End, and Ctrl+End, reach the last row of a long list: the pages it needs come one after the other, each
// shown, and the last row is shown framed at the bottom of the view.
TEST(ListFrameTest, EndGoesToTheLastRowOfTwoThousandLoadingThePagesItNeeds) {
    // Each key combination gets its own fixture, so the second round also starts with only the
    // first page loaded.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        SCOPED_TRACE(modifiers ? "Ctrl+End" : "End");
        ListFrameFixture list(2000);
        list.show();
        QApplication::setActiveWindow(&list.window);
        ASSERT_TRUE(list.waitLoaded(50));
        LazyListView* view = list.state->layoutView();
        // Nothing sets the focus here: the list is expected to take it by itself after loading.
        ASSERT_TRUE(processEventsUntil([view] { return view->hasFocus(); }));

        UserDriver::press(Qt::Key_End, modifiers);
        // The longer limit allows for about forty further queries in sequence. On failure the
        // message tells how far the list got.
        ASSERT_TRUE(processEventsUntil([&] { return currentRow(list) == 1999; }, 10s))
            << "at row " << currentRow(list) << " of " << list.state->modelsBloc().itemsCount();
        // The total is an exact multiple of 50, so the last page with rows is full and cannot
        // reveal the end. Only the empty page at offset 2000 removes the loader.
        EXPECT_EQ(view->count(), 2000) << "no loader after the last row";
        // Forty pages of 50, and the empty one after them that tells the end.
        EXPECT_EQ(list.log->offsets.size(), 41);
        // Cell geometry is relative to the viewport, so containment in its rectangle means the
        // whole row is visible.
        const QRect last = view->builtCells().value(1999)->geometry();
        EXPECT_TRUE(view->viewport()->rect().contains(last));
        EXPECT_EQ(view->scrollPixels(), view->verticalScrollBar()->maximum());
    }
}
