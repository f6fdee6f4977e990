/*
 * Checks a row that is dragged left to delete it, using real mouse events on a shown window. Each
 * test builds its rows first, then calls showList, because swipe needs the native window that
 * showing creates. A drag of 0.45 of the width or more leads to the question, if the row has one,
 * and then to the delete callback, which records the text and removes the row. Shorter, refused,
 * disabled or rightward drags must leave the row at offset 0 with nothing recorded.
 */
#include "DialogDriver.h"

#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogsCommon.h"
#include "widgets/InkWell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Stands in for the dialog where a test needs a question that answers yes without showing
// anything.
QCoro::Task<bool> alwaysYes() {
    co_return true;
}

class DeleteSlidableTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = std::make_unique<QWidget>();
        list->resize(400, 300);
        new QVBoxLayout(list.get());
    }

    // The delete callback finds its row by the label's text, so each row in a test needs its own
    // text. An empty question means that the deletion is not confirmed first.
    DeleteSlidable* addRow(const QString& text, DeleteSlidable::ConfirmQuestion question = {},
                           bool enabled = true) {
        auto* content = new QLabel(text);
        content->setMinimumHeight(48);
        auto* row = new DeleteSlidable(
            content, QStringLiteral("Elimina documento"),
            [this, text] {
                deleted << text;
                // The owner removes the record's row.
                for (auto* row : list->findChildren<DeleteSlidable*>()) {
                    // The cast holds only for rows whose content is a QLabel, as the ones made
                    // here are. Rows with other content are built by their tests with an empty
                    // callback, so they never reach it.
                    if (static_cast<QLabel*>(row->content())->text() == text)
                        row->deleteLater();
                }
            },
            std::move(question), enabled);
        list->layout()->addWidget(row);
        return row;
    }

    // Call it after the last row is added, since the stretch goes at the end of the layout and
    // takes up the spare height below the rows. The assertion leaves only this helper when it
    // fails, not the calling test.
    void showList() {
        static_cast<QVBoxLayout*>(list->layout())->addStretch();
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    // A drag across the row from near its right edge, by a fraction of its width (negative: to the right).
    void swipe(QWidget* row, qreal fraction, bool release = true) {
        QWindow* window = list->windowHandle();
        // For a row 300 pixels wide and a fraction of 0.5, the press is at x = 290 and the release
        // at x = 140, reached in ten moves of 15 pixels. With release false the button stays
        // pressed, and the test has to release it itself.
        const QPoint start = row->mapTo(list.get(), QPoint(row->width() - 10, row->height() / 2));
        const QPoint end = start - QPoint(int(row->width() * fraction), 0);
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start + (end - start) * step / 10);
        if (release)
            QTest::mouseRelease(window, Qt::LeftButton, {}, end);
    }

    QCoro::Task<bool> askDeletion() {
        return confirmDialog(list.get(), QStringLiteral("Confermi la cancellazione del documento?"));
    }

    // Polls because the dialog opens some time after the release. Gives null if the wait ends
    // before a dialog is visible.
    AlertDialog* question() {
        AlertDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<AlertDialog>()) != nullptr; });
        return dialog;
    }

    std::unique_ptr<QWidget> list;
    QStringList deleted;
};
} // namespace

TEST_F(DeleteSlidableTest, SwipePastFortyPercentAsksAndRemovesTheRow) {
    addRow(QStringLiteral("Documento 1"));
    // The guarded pointer turns null when the row is destroyed, which is how the test notices the
    // removal.
    QPointer<DeleteSlidable> row = addRow(QStringLiteral("Documento 2"), [this] { return askDeletion(); });
    showList();

    swipe(row, 0.5);
    auto* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains(
        QStringLiteral("Confermi la cancellazione del documento?")));
    // The slide is animated and may still be running when the dialog shows, so its end is awaited
    // before the offset is checked.
    processEventsUntil([&] { return row->slideOffset() == -row->width(); });
    EXPECT_EQ(row->slideOffset(), -row->width()) << "the red label fills the row while the question is asked";
    EXPECT_TRUE(deleted.isEmpty());

    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    // The row is destroyed later than the callback runs, so once the pointer is null the recorded
    // text can be read too.
    ASSERT_TRUE(processEventsUntil([&] { return row.isNull(); }));
    EXPECT_EQ(deleted, QStringList{QStringLiteral("Documento 2")});
    EXPECT_EQ(list->findChildren<DeleteSlidable*>().size(), 1);
}

TEST_F(DeleteSlidableTest, ShorterSwipeSpringsBackWithoutAsking) {
    bool asked = false;
    auto* row = addRow(QStringLiteral("Documento"), [&asked] {
        asked = true;
        return alwaysYes();
    });
    showList();

    // The button is kept pressed so that the offset can be read in the middle of the drag. The
    // bound of 0.25 leaves the row some room to lag behind the 0.3 travelled.
    swipe(row, 0.3, false);
    EXPECT_LT(row->slideOffset(), -0.25 * row->width()) << "the row follows the finger";
    // This is the point where the drag stopped: for a width of 300, 290 - 90 and 210 - 10 both
    // give 200.
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {},
                        row->mapTo(list.get(), QPoint(int(row->width() * 0.7) - 10, row->height() / 2)));
    EXPECT_TRUE(processEventsUntil([&] { return row->slideOffset() == 0; }));
    // One more animation length gives a late question or deletion time to show up before both are
    // ruled out.
    processEventsFor(DeleteSlidable::animationDuration);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(DeleteSlidableTest, ASwipeHeldLongIsNeitherATapNorALongPressOfTheRow) {
    auto* surface = new InkWell;
    surface->setMinimumHeight(48);
    int taps = 0, longPresses = 0;
    QObject::connect(surface, &InkWell::tapped, [&taps] { ++taps; });
    QObject::connect(surface, &InkWell::longPressed, [&longPresses] { ++longPresses; });
    auto* row = new DeleteSlidable(surface, QStringLiteral("Elimina riga"), [] {});
    row->setMinimumHeight(48);
    list->layout()->addWidget(row);
    showList();

    swipe(row, 0.2, false);
    // Holds the pointer 200 ms beyond the long press time, so a press timer that the drag had
    // failed to stop would have fired.
    processEventsFor(std::chrono::milliseconds(InkWell::longPressMs + 200));
    const QPoint end = row->mapTo(list.get(), QPoint(int(row->width() * 0.8) - 10, row->height() / 2));
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, end);
    EXPECT_TRUE(processEventsUntil([row] { return row->slideOffset() == 0; }));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(longPresses, 0);

    // Shows that the swipe did not leave the surface deaf to an ordinary click.
    QTest::mouseClick(surface, Qt::LeftButton);
    EXPECT_EQ(taps, 1) << "the row still takes its taps";
}

TEST_F(DeleteSlidableTest, AnswerNoSlidesTheRowBack) {
    auto* row = addRow(QStringLiteral("Documento"), [this] { return askDeletion(); });
    showList();

    swipe(row, 0.6);
    DialogDriver::clickButton(question(), QStringLiteral("ANNULLA"));
    EXPECT_TRUE(processEventsUntil([&] { return row->slideOffset() == 0; }));
    processEventsFor(2 * DeleteSlidable::animationDuration);
    EXPECT_TRUE(deleted.isEmpty());
    // QWIDGETSIZE_MAX is Qt's default, so this shows that the refused deletion left no height
    // limit on the row.
    EXPECT_EQ(row->maximumHeight(), QWIDGETSIZE_MAX);
}

TEST_F(DeleteSlidableTest, WithoutQuestionTheRowGoesAtOnce) {
    QPointer<DeleteSlidable> row = addRow(QStringLiteral("Riga 1"));
    showList();
    // 0.45 is the shortest swipe here that must delete, against 0.3 for the longest one that must
    // spring back.
    swipe(row, 0.45);
    ASSERT_TRUE(processEventsUntil([&] { return row.isNull(); }));
    EXPECT_EQ(deleted, QStringList{QStringLiteral("Riga 1")});
    EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
}

TEST_F(DeleteSlidableTest, DisabledRowOrRightwardDragDoesNotMove) {
    auto* disabled = addRow(QStringLiteral("Bloccata"), {}, false);
    auto* enabled = addRow(QStringLiteral("Libera"));
    showList();

    swipe(disabled, 0.6, false);
    EXPECT_EQ(disabled->slideOffset(), 0);
    // Ends the first drag before the second press, so that the two rows are tested with separate
    // gestures.
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton);

    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, enabled->mapTo(list.get(), QPoint(10, 20)));
    // Moves right from the press at x = 10 in eight steps, from 20 to 300, and the offset is read
    // before the release.
    for (int x = 20; x <= 300; x += 40)
        QTest::mouseMove(list->windowHandle(), enabled->mapTo(list.get(), QPoint(x, 20)));
    EXPECT_EQ(enabled->slideOffset(), 0);
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {},
                        enabled->mapTo(list.get(), QPoint(300, 20)));
    processEventsFor(DeleteSlidable::animationDuration * 3);
    EXPECT_TRUE(deleted.isEmpty());
}

TEST_F(DeleteSlidableTest, ButtonsInsideTheRowStillClick) {
    auto* content = new QPushButton(QStringLiteral("Apri"));
    int clicks = 0;
    QObject::connect(content, &QPushButton::clicked, [&clicks] { ++clicks; });
    auto* row = new DeleteSlidable(content, QStringLiteral("Elimina riga"), [] {});
    list->layout()->addWidget(row);
    showList();

    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, {}, row->mapTo(list.get(), QPoint(50, 10)));
    EXPECT_EQ(clicks, 1);
    // The drag passes over the button, so a press that reached it must be cancelled without
    // counting as a click or leaving it down.
    swipe(row, 0.2);
    EXPECT_EQ(clicks, 1) << "a swipe is not a click";
    EXPECT_FALSE(content->isDown());
}
