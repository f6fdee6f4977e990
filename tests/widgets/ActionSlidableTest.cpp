/*
 * Drives a row that slides aside to uncover two action buttons, using real mouse events on the
 * window that shows it. The fixture puts one row in a small list, and each click handler appends a
 * word to a shared list, so a test can tell what was tapped, how often and in what order. Tests
 * swipe, wait for the slide to settle, then click or look at the geometry. That wait matters,
 * because what lies under a point depends on how far the row has moved.
 */
#include "widgets/ActionSlidable.h"
#include "support/TestEnvironment.h"
#include "widgets/MaterialColors.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
class ActionSlidableTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.resize(400, 200);
        auto* layout = new QVBoxLayout(&list);
        auto* content = new QPushButton(QStringLiteral("Azienda"));
        content->setMinimumHeight(64);
        QObject::connect(content, &QPushButton::clicked, &list, [this] { taps << QStringLiteral("row"); });
        row = new ActionSlidable(content, {{QStringLiteral("Modifica"), MaterialColors::amber,
                                            [this] {
                                                taps << "Modifica";
                                            }},
                                           {QStringLiteral("Elimina"), MaterialColors::red, [this] {
                                                taps << "Elimina";
                                            }}});
        layout->addWidget(row);
        // The stretch takes the spare height, so the row stays at the top instead of filling the
        // list.
        layout->addStretch();
        list.show();
        // A fatal failure here keeps the test body from running, so no test sends mouse events to
        // a window that is not on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // A drag from near the row's right edge to the left by a fraction of its width.
    void swipe(qreal fraction) {
        QWindow* window = list.windowHandle();
        const QPoint start = row->mapTo(&list, QPoint(row->width() - 10, row->height() / 2));
        const QPoint end = start - QPoint(int(row->width() * fraction), 0);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Ten moves make it a drag rather than a jump. On a row 380 px wide, a fraction of 0.4
        // starts at x 370 and travels 152 px in steps of about 15.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start + (end - start) * step / 10);
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    }

    // Offsets are negative when the row is open. The comparison is exact, so the slide has to end
    // precisely on the target and not merely near it.
    bool settlesAt(qreal offset) {
        return processEventsUntil([&] { return row->slideOffset() == offset; });
    }

    // The position is in the row's coordinates, but the click goes to the window, so it lands on
    // the content or on an action, whichever lies there now.
    void clickRowAt(int x) {
        QTest::mouseClick(list.windowHandle(), Qt::LeftButton, {},
                          row->mapTo(&list, QPoint(x, row->height() / 2)));
    }

    QWidget list;
    ActionSlidable* row = nullptr;
    QStringList taps;
};
} // namespace

TEST_F(ActionSlidableTest, SwipeOpensOnAPaneOfHalfTheRowWithBothActions) {
    swipe(0.4);
    ASSERT_TRUE(settlesAt(-row->paneWidth()));
    QPushButton* edit = row->actionButton(QStringLiteral("Modifica"));
    QPushButton* remove = row->actionButton(QStringLiteral("Elimina"));
    ASSERT_TRUE(edit && remove);
    EXPECT_TRUE(edit->isVisible() && remove->isVisible());
    const int pane = row->paneWidth();
    EXPECT_NEAR(pane, row->width() / 2.0, 0.5);
    // The second button takes what integer halving leaves over: a pane of 191 px splits into 95
    // and 96, with no gap.
    EXPECT_EQ(edit->geometry(), QRect(row->width() - pane, 0, pane / 2, row->height()));
    EXPECT_EQ(remove->geometry(), QRect(row->width() - pane + pane / 2, 0, pane - pane / 2, row->height()));
    // QRect::right() is the last pixel inside, hence the -1: with a row of 380 and a pane of 190,
    // the content ends at 189.
    EXPECT_EQ(row->content()->geometry().right(), row->width() - pane - 1) << "the row moved aside";
    const QImage drawn = row->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(edit->geometry().topLeft() + QPoint(3, 3)).rgb(), MaterialColors::amber.rgb());
    EXPECT_EQ(drawn.pixelColor(remove->geometry().topLeft() + QPoint(3, 3)).rgb(), MaterialColors::red.rgb());
    EXPECT_TRUE(taps.isEmpty()) << "the swipe is no tap";
}

TEST_F(ActionSlidableTest, ShortSwipeSpringsBack) {
    // On a row 380 px wide this is 76 px of a 190 px pane, too little to stay open.
    swipe(0.2);
    EXPECT_TRUE(settlesAt(0));
    EXPECT_FALSE(row->actionButton(QStringLiteral("Elimina"))->isVisible());
    EXPECT_TRUE(taps.isEmpty());
}

TEST_F(ActionSlidableTest, AnActionClosesTheRowAndRuns) {
    swipe(0.5);
    ASSERT_TRUE(settlesAt(-row->paneWidth()));
    clickRowAt(row->width() - 10);
    EXPECT_EQ(taps, QStringList{QStringLiteral("Elimina")});
    EXPECT_TRUE(settlesAt(0));
}

TEST_F(ActionSlidableTest, ATapOnAnOpenRowOnlyClosesIt) {
    swipe(0.5);
    ASSERT_TRUE(settlesAt(-row->paneWidth()));
    clickRowAt(50);
    EXPECT_TRUE(settlesAt(0));
    EXPECT_TRUE(taps.isEmpty());
    clickRowAt(50);
    EXPECT_EQ(taps, QStringList{QStringLiteral("row")});
}

TEST_F(ActionSlidableTest, ASwipeStartingOnTheActionsWhileTheRowClosesOpensItAgain) {
    swipe(0.5);
    ASSERT_TRUE(settlesAt(-row->paneWidth()));
    clickRowAt(row->width() - 10);
    processEventsFor(std::chrono::milliseconds(50));
    // The press comes 10 px from the right edge, so more than 20 px must still be uncovered for it
    // to land on the action.
    ASSERT_LT(row->slideOffset(), -20) << "still closing, the actions partly uncovered";
    swipe(0.5); // pressed on "Elimina"
    EXPECT_TRUE(settlesAt(-row->paneWidth()));
    EXPECT_EQ(taps, QStringList{QStringLiteral("Elimina")}) << "the swipe is no second tap";
}
