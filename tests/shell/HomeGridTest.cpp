/*
 * Checks how the home grid turns a width into columns, lays out its cells and reacts to taps and
 * to a running background sync. The fixture opens parameters with four rights; with the data
 * update and the settings that makes six cells. The tests pick cells by position, so the order
 * matters: index 1 is "Articoli" and index 4 the data update.
 */
#include "HomePageFixture.h"

#include "DialogDriver.h"

#include "core/Globals.h"
#include "shell/HomeGridCell.h"
#include "shell/HomeGridWidget.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/PageProvider.h"
#include "support/TestEnvironment.h"
#include "widgets/BarrierDialog.h"
#include "widgets/CircularProgressIndicator.h"

#include <QTest>
#include <gtest/gtest.h>

// 439 and 440 are the two sides of the step from two to three columns, and 100 shows that a very
// narrow window still gets two.
TEST(HomeGridColumns, FollowTheWindowWidthWithTwoAtLeast) {
    const std::pair<int, int> cases[] = {{300, 2}, {440, 3}, {800, 5}, {1280, 9}, {100, 2}, {439, 2}};
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(HomeGridWidget::columnsFor(width), columns) << width;
}

namespace {
class HomeGridTest : public ::testing::Test, protected HomePageFixture {
protected:
    HomeGridTest() {
        openParams({{"rubrica", true}, {"articoli", true}, {"documenti", true}, {"rilevazioni", true}});
    }
    // Clears the global flag even when a test stops halfway, so the next one does not start with a
    // sync marked as running.
    ~HomeGridTest() override { globals().setBackgroundSyncRunning(false); }

    // The cells of the first row, by their tops.
    int cellsInFirstRow() const {
        const QList<HomeGridCell*> cells = grid()->cells();
        // An empty grid gives 0, because the lambda that reads cells[0] is then never called.
        return static_cast<int>(std::count_if(cells.begin(), cells.end(),
                                              [&](HomeGridCell* c) { return c->y() == cells[0]->y(); }));
    }
};
} // namespace

TEST_F(HomeGridTest, TheWindowWidthGivesTheColumnsOfSquareCells) {
    for (const auto& [width, columns] : {std::pair{440, 3}, std::pair{800, 5}}) {
        show(width, 1000);
        ASSERT_TRUE(processEventsUntil([&] { return grid() && grid()->columns() == columns; }))
            << width << " gave " << grid()->columns();
        EXPECT_EQ(cellsInFirstRow(), columns);
        HomeGridCell* first = grid()->cells().front();
        EXPECT_EQ(first->width(), first->height());
        EXPECT_EQ(first->pos(), QPoint(HomeGridWidget::margin, HomeGridWidget::margin));
        // right() is x + width - 1, hence the extra 1: a cell at x 10 with width 100 has right()
        // 109, and a neighbour at 118 leaves a gap of 118 - 109 - 1 = 8.
        EXPECT_EQ(grid()->cells()[1]->x() - first->geometry().right() - 1, HomeGridWidget::spacing);
    }
}

TEST_F(HomeGridTest, AResizedWindowRelaysTheCells) {
    show(440, 800);
    ASSERT_TRUE(processEventsUntil([&] { return grid()->columns() == 3; }));
    app->resize(1280, 800);
    // Waits for both conditions, as the column count may change before the cells have moved.
    EXPECT_TRUE(processEventsUntil([&] { return grid()->columns() == 9 && cellsInFirstRow() == 6; }))
        << "six items fit in the first of nine columns";
}

TEST_F(HomeGridTest, ACellTapCarriesOutItsCommand) {
    show();
    HomeGridCell* articoli = grid()->cells()[1];
    ASSERT_EQ(articoli->item().title, QStringLiteral("Articoli"));
    QTest::mouseClick(articoli, Qt::LeftButton);
    // Checked without a wait: the page has to change within the click itself.
    EXPECT_EQ(home()->navigation().pageProvider().currentPage(), NavigationHomePage::PAGE_ARTICOLI);
}

TEST_F(HomeGridTest, TheUpdateCellIsBusyWhileTheStockRefreshRuns) {
    show();
    HomeGridCell* update = grid()->cells()[4];
    ASSERT_EQ(update->item().title, QStringLiteral("Aggiornamento dati"));
    EXPECT_FALSE(update->ring()->isVisible());
    EXPECT_EQ(update->iconColor(), QColor::fromRgba(0xFF757575));

    globals().setBackgroundSyncRunning(true);
    EXPECT_TRUE(update->ring()->isVisible());
    EXPECT_EQ(update->ring()->size(), QSize(16, 16));
    EXPECT_EQ(update->iconColor(), QColor::fromRgba(0xFFBDBDBD));
    EXPECT_EQ(update->titleColor(), QColor::fromRgba(0xFF9E9E9E));
    QTest::mouseClick(update, Qt::LeftButton);
    // Leaves time for a dialog to open, since one that came late would otherwise go unseen.
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(DialogDriver::visible<BarrierDialog>(), nullptr) << "a busy cell ignores taps";

    globals().setBackgroundSyncRunning(false);
    EXPECT_FALSE(update->ring()->isVisible());
    EXPECT_TRUE(update->isEnabled());
}
