/*
 * Builds the information cells in isolation and checks what they show, through the object names
 * and types of their child widgets and through their sizes. The two helpers fill just the fields a
 * test needs, and the rest keep their defaults. Tests that depend on layout show the widget and
 * run the event loop briefly before measuring. The floating button tests feed hand-made scroll
 * notifications to the mixin and follow its visibility over real time, so their waits are part of
 * what they check.
 */
#include "shell/FabTickerProviderStateMixin.h"
#include "shell/ItemFiveInfo.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoButton.h"
#include "shell/ItemInfoNote.h"
#include "support/TestEnvironment.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
ItemInfo::Fields info(const QString& title, const QString& value) {
    ItemInfo::Fields fields;
    fields.title = title;
    fields.value = value;
    return fields;
}

ItemInfoButton::Fields button(const QIcon& icon) {
    ItemInfoButton::Fields fields;
    fields.title = QStringLiteral("Cliente");
    fields.icon = icon;
    return fields;
}
} // namespace

// The frame height covers the row alone: 100 for the row plus 18 for the header bar gives 118.
TEST(InfoCellsTest, AHeaderAddsItsBarAboveTheRow) {
    ItemInfoBase::Frame frame;
    frame.height = 100;
    frame.header = QStringLiteral("Destinazioni");
    ItemInfo row(info(QStringLiteral("Nome"), QStringLiteral("Rossi")), frame);
    EXPECT_EQ(row.height(), 118);
}

TEST(InfoCellsTest, AnEmptyTitleLeavesNoCaption) {
    ItemInfo untitled(info(QString(), QStringLiteral("Valore")));
    ItemInfo titled(info(QStringLiteral("Titolo"), QStringLiteral("Valore")));
    // Counting the matches, rather than taking the first, also catches a caption that is built
    // twice.
    EXPECT_EQ(untitled.findChildren<ShrinkToFitLabel*>(QStringLiteral("infoTitle")).size(), 0);
    ASSERT_EQ(titled.findChildren<ShrinkToFitLabel*>(QStringLiteral("infoTitle")).size(), 1);
    EXPECT_EQ(titled.findChild<ShrinkToFitLabel*>(QStringLiteral("infoTitle"))->text(),
              QStringLiteral("TITOLO"));
}

TEST(InfoCellsTest, ALongValueShrinksTo12PixelsAndIsThenCut) {
    ItemInfo row(info(QStringLiteral("Nota"), QString(200, QLatin1Char('W'))));
    // Two hundred capital Ws cannot fit in 300 pixels even at 12 pixels a letter, so both the
    // shrinking and the cut are needed. U+2026 is the ellipsis that ends the cut text.
    row.resize(300, 50);
    row.show();
    processEventsFor(10ms);
    auto* value = row.findChild<ShrinkToFitLabel*>(QStringLiteral("infoValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->fittedFont().pixelSize(), 12);
    EXPECT_TRUE(value->shownText().endsWith(QChar(0x2026)));
}

TEST(InfoCellsTest, AButtonRowWithoutIconHasNoButton) {
    ItemInfoButton without(button(QIcon()));
    ItemInfoButton with(button(QIcon(QPixmap(24, 24))));
    EXPECT_EQ(without.findChild<QToolButton*>(QStringLiteral("infoButton")), nullptr);
    EXPECT_NE(with.findChild<QToolButton*>(QStringLiteral("infoButton")), nullptr);
}

TEST(InfoCellsTest, FixedWidthCellsKeepTheirWidthWhateverTheWindow) {
    ItemFiveInfo::Fields fields;
    fields.title1 = QStringLiteral("Esistenza");
    fields.title5 = QStringLiteral("Disponibilità");
    // Five cells of 80 take 400 of the 1000 pixels; sharing the width evenly would make them 200
    // each. Only the first and fifth titles are set, yet five cells are expected.
    fields.cellWidth = 80;
    ItemFiveInfo fixed(fields);
    fixed.resize(1000, 50);
    fixed.show();
    processEventsFor(10ms);
    const auto cells = fixed.findChildren<QWidget*>(QStringLiteral("infoCell"));
    ASSERT_EQ(cells.size(), 5);
    for (QWidget* cell : cells)
        EXPECT_EQ(cell->width(), 80);
}

TEST(InfoCellsTest, AnEmptyNoteShowsTheHintAndStillTakesTaps) {
    int taps = 0;
    ItemInfoNote note(
        QString(), [&taps] { ++taps; }, QStringLiteral("AGGIUNGI NOTA"));
    note.resize(300, 50);
    note.show();
    EXPECT_EQ(note.findChild<QLabel*>(QStringLiteral("noteText"))->text(), QStringLiteral("AGGIUNGI NOTA"));
    QTest::mouseClick(&note, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(FloatingButtonTest, ScrollingHidesItAndItComesBackASecondAfterTheLastStop) {
    QWidget host;
    FabTickerProviderStateMixin fab(&host);
    ASSERT_TRUE(processEventsUntil([&] { return fab.scale() == 1.0; }, 1s));
    using N = ScrollNotification;
    // Hiding is expected at once, with no event processing in between.
    fab.onScrollFab({N::Kind::UserScroll, N::Direction::Forward, 1000, 10});
    EXPECT_FALSE(fab.isFabVisible());
    fab.onScrollFab({N::Kind::UserScroll, N::Direction::Idle, 1000, 10});
    processEventsFor(500ms);
    fab.onScrollFab({N::Kind::UserScroll, N::Direction::Reverse, 1000, 5}); // a new drag within the second
    fab.onScrollFab({N::Kind::UserScroll, N::Direction::Idle, 1000, 5});
    // This is about 1200 ms after the first stop but only 700 ms after the second. A timer still
    // counting from the first stop would have shown the button by now.
    processEventsFor(700ms);
    EXPECT_FALSE(fab.isFabVisible());
    ASSERT_TRUE(processEventsUntil([&] { return fab.isFabVisible(); }, 1s));
}

TEST(FloatingButtonTest, AnIdleReportWhileVisibleStartsNoTimer) {
    QWidget host;
    FabTickerProviderStateMixin fab(&host);
    fab.onScrollFab({ScrollNotification::Kind::UserScroll, ScrollNotification::Direction::Idle, 0, 0});
    EXPECT_FALSE(fab.showTimerPending());
}
