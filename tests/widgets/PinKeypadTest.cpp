/*
 * Lays out a table and a keypad and reads back where their cells ended up, then plays an icon's
 * animations while watching its offset and colour. The keypad fixture's callbacks write to two
 * members, so a tap shows up as typed text or as a count of deletes. The animations are coroutines
 * started through launch, which returns an object with a done flag; the tests poll that flag while
 * the event loop runs.
 */
#include "DialogDriver.h"

#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"
#include "widgets/FlexTable.h"
#include "widgets/KeyPad.h"
#include "widgets/LockIcon.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;

TEST(FlexTable, RowsAreTheCellsDividedByTheColumnsRoundedUpAndShareTheirWidth) {
    const struct {
        int cells;
        int rows;
    } cases[] = {{12, 4}, {10, 4}, {3, 1}, {0, 0}};
    for (const auto& c : cases) {
        QList<QWidget*> cells;
        for (int i = 0; i < c.cells; ++i)
            cells << new QWidget;
        FlexTable table(3, cells, 10);
        table.resize(330, 400);
        table.show();
        // Ten cells fill three rows and start a fourth, and no cells make no rows. An equal share
        // is 290 / 3 = 96.67 pixels, which a whole-pixel width cannot hit, so the check below
        // allows 1 pixel either way.
        EXPECT_EQ(table.rowCount(), c.rows) << c.cells;
        // 330 less the table's and the rows' space on both sides, in three equal shares.
        for (QWidget* cell : cells)
            EXPECT_NEAR(cell->width(), 290 / 3.0, 1) << c.cells;
    }
}

TEST(FlexTable, TheLastRowKeepsEmptySpaceWhereCellsAreMissing) {
    QList<QWidget*> cells;
    for (int i = 0; i < 10; ++i)
        cells << new QWidget;
    FlexTable table(3, cells, 10);
    table.resize(330, 400);
    table.show();
    // The tenth cell starts the last row at the left; nothing stands beside it.
    EXPECT_EQ(cells[9]->x(), cells[0]->x());
    // With three columns, index 6 starts the third row and index 9 the fourth.
    EXPECT_GT(cells[9]->y(), cells[6]->y());
    // A lone cell stretched over the free space would be wider than those of the full first row.
    EXPECT_EQ(cells[9]->width(), cells[0]->width());
}

namespace {
class KeyPadTest : public ::testing::Test {
protected:
    KeyPadTest() : pad([this](const QString& digit) { typed += digit; }, [this] { ++deletes; }) {
        pad.resize(600, 400);
        pad.show();
    }

    QString typed;
    int deletes = 0;
    // Declared after typed and deletes, so the members that its callbacks write to are built
    // before it and outlive it.
    KeyPad pad;
};
} // namespace

TEST_F(KeyPadTest, DigitsInThreeColumnsWithAnEmptyCellBeforeZeroAndDelete) {
    // The delete key is the key of the empty text; the first cell of the last row holds no key.
    const std::optional<QString> grid[4][3] = {
        {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {std::nullopt, "0", ""}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (!grid[row][column])
                continue;
            const QToolButton* key = pad.key(*grid[row][column]);
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->text(), *grid[row][column]);
            EXPECT_EQ(key->x(), pad.key(*grid[0][column])->x()) << row << column;
            // The middle column serves as the reference for the height because it has a key in
            // every row, while the last row has none in its first cell.
            EXPECT_EQ(key->y(), pad.key(*grid[row][1])->y()) << row << column;
        }
    }
    EXPECT_LT(pad.key("1")->x(), pad.key("2")->x());
    EXPECT_LT(pad.key("2")->x(), pad.key("3")->x());
    EXPECT_LT(pad.key("1")->y(), pad.key("4")->y());
    EXPECT_LT(pad.key("7")->y(), pad.key("0")->y());
    EXPECT_TRUE(pad.key(QString())->text().isEmpty());
    EXPECT_FALSE(pad.key(QString())->icon().isNull());
}

TEST_F(KeyPadTest, IsAtMostFourHundredWideOnThePrimaryColour) {
    // The fixture asked for 600 pixels, so the two are equal only if the pad holds itself to its
    // limit.
    EXPECT_EQ(pad.width(), KeyPad::maxWidth);
    EXPECT_EQ(pad.grab().toImage().pixelColor(5, 5), AppColors::primary);
}

TEST_F(KeyPadTest, TapsReportTheDigitOrTheDelete) {
    for (const QString digit : {"1", "9", "0", "5"})
        QTest::mouseClick(pad.key(digit), Qt::LeftButton);
    QTest::mouseClick(pad.key(QString()), Qt::LeftButton);
    // The delete tap leaves the collected text alone and shows only in the count.
    EXPECT_EQ(typed, QStringLiteral("1905"));
    EXPECT_EQ(deletes, 1);
}

TEST_F(KeyPadTest, PhysicalKeysDoNothing) {
    pad.activateWindow();
    // Space presses a focused Qt button and Tab can move the focus onto one, so they are sent
    // along with the digits.
    for (Qt::Key key : {Qt::Key_1, Qt::Key_Space, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Tab})
        QTest::keyClick(&pad, key);
    QTest::keyClicks(&pad, QStringLiteral("1234"));
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(deletes, 0);
}

TEST(LockIcon, ShakeGoesLeftRightLeftRightLeftAndBackToRest) {
    // The peaks come every 50 ms, change sides and shrink by 0.015 each time, from -0.075 down to
    // -0.015. Between them the offset runs in a straight line: at 25 ms it is half of -0.075, and
    // at 275 ms half of -0.015. From 300 ms on it stays at 0.
    const struct {
        int ms;
        qreal offset;
    } cases[] = {{0, 0},      {25, -0.0375}, {50, -0.075},   {100, 0.06}, {150, -0.045},
                 {200, 0.03}, {250, -0.015}, {275, -0.0075}, {300, 0},    {400, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(LockIcon::shakeOffsetAt(std::chrono::milliseconds(c.ms)), c.offset, 1e-9) << c.ms;
}

namespace {
class LockIconTest : public ::testing::Test {
protected:
    LockIconTest() {
        icon.resize(200, 80);
        icon.show();
    }
    LockIcon icon{80};
};
} // namespace

TEST_F(LockIconTest, FailShakesSidewaysStillWhiteAndEndsWhereItStarted) {
    const QRect rest = icon.iconRect();
    auto done = launch(icon.animateFail());
    qreal mostLeft = 0, mostRight = 0;
    // The predicate also samples the offset whenever it is polled. The polls can miss the exact
    // peaks of -0.075 and 0.06, so the limits below are looser. A timeout is caught by the
    // assertion on done.
    processEventsUntil([&] {
        mostLeft = std::min(mostLeft, icon.shakeOffset());
        mostRight = std::max(mostRight, icon.shakeOffset());
        EXPECT_EQ(icon.iconRect().y(), rest.y());
        return done->done;
    });
    ASSERT_TRUE(done->done);
    EXPECT_LT(mostLeft, -0.03);
    EXPECT_GT(mostRight, 0.02);
    EXPECT_EQ(icon.iconRect(), rest);
    EXPECT_EQ(icon.color(), QColor(Qt::white));
}

TEST_F(LockIconTest, ValidTurnsOrangeAndStaysOrangeThroughALaterShake) {
    EXPECT_EQ(icon.color(), QColor(Qt::white));
    auto done = launch(icon.animateValid());
    EXPECT_FALSE(done->done);
    ASSERT_TRUE(processEventsUntil([&] { return done->done; }));
    // Comparing rgb() leaves out the alpha and the colour model, which QColor's own comparison
    // would count.
    EXPECT_EQ(icon.color().rgb(), AppColors::accent.rgb());
    const QImage drawn = icon.grab().toImage();
    // Reads a pixel of the painted icon, since color() alone would not prove that the new colour
    // is drawn.
    EXPECT_EQ(drawn.pixelColor(icon.iconRect().topLeft() + QPoint(27, 60)).rgb(), AppColors::accent.rgb());

    auto shaken = launch(icon.animateFail());
    ASSERT_TRUE(processEventsUntil([&] { return shaken->done; }));
    EXPECT_EQ(icon.color().rgb(), AppColors::accent.rgb());
}

TEST_F(LockIconTest, ASecondShakeRestartsAndBothWaitersGoOnAtItsEnd) {
    auto first = launch(icon.animateFail());
    // Half of the 300 ms shake, so the first one is still under way when the second starts.
    processEventsFor(150ms);
    ASSERT_FALSE(first->done);
    auto second = launch(icon.animateFail());
    EXPECT_EQ(icon.shakeOffset(), 0); // from the start again
    // Only the first waiter is polled; the second must then be done as well, because both wait for
    // the end of the restarted shake.
    ASSERT_TRUE(processEventsUntil([&] { return first->done; }));
    EXPECT_TRUE(second->done);
}
