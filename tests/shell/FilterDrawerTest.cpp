/*
 * Drives a list's filter drawer through its widgets and checks what reaches the list's state. The
 * fixture puts a lone switch, a group with one switch and an integer value into the state, shows
 * the list and then takes the drawer from the list's bloc. The tests change a control and read
 * back additiveFilters(), the call counter of the log or the focused widget. One key links both
 * sides: "aperti" names the filter in the state and, as "switch:aperti", the checkbox in the
 * drawer.
 */
#include "DialogDriver.h"
#include "ListFrameFixture.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OVMDrawerFiltersValueItem.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/NumberDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class FilterDrawerTest : public ::testing::Test {
protected:
    FilterDrawerTest() {
        list.state->filterItems = {
            std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Solo aperti"),
                                                         QStringLiteral("aperti")),
            std::make_shared<OVMDrawerFiltersSwitchItems>(
                QStringLiteral("Stati"),
                QList<OVMDrawerFiltersSwitchItem>{{QStringLiteral("Nuovo"), QStringLiteral("stato_N")}}),
            std::make_shared<OVMDrawerFiltersValueItem>(QStringLiteral("Anno"), QStringLiteral("anno"),
                                                        OVMDrawerFiltersValueItem::ValueKind::Integer),
        };
        list.show();
        // Null when the bloc has no drawer of this type. A constructor cannot use ASSERT, so each
        // test checks the pointer itself or through shownFilterAction().
        drawer = qobject_cast<OVMDrawerFilters*>(list.bloc.provider().filtersDrawer.data());
    }

    // Looks the switch up anew on each call, because a change may draw the switches again and
    // leave a kept pointer behind.
    QCheckBox* toggle(const QString& key) const {
        return drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key);
    }

    // Waits for the reload that a change asks for.
    bool reloaded(int callsBefore) {
        // The caller reads the counter before it makes the change, so a reload that starts at once
        // counts too: with 1 before, the wait ends at 2.
        return processEventsUntil([&] { return list.log->calls > callsBefore; });
    }

    // Goes the user's way: a click on the row, the number typed in the dialog, then OK. A failed
    // ASSERT in here ends only this helper, and the calling test goes on to its own checks.
    void enterYear(const QString& typed) {
        QTest::mouseClick(drawer->findChild<QWidget*>(QStringLiteral("valueRow:anno")), Qt::LeftButton);
        NumberDialog* dialog = nullptr;
        ASSERT_TRUE(
            processEventsUntil([&] { return (dialog = DialogDriver::visible<NumberDialog>()) != nullptr; }));
        DialogDriver::type(dialog, typed);
        DialogDriver::clickButton(dialog, QStringLiteral("OK"));
        // Lets the events that follow OK run before the caller reads the state or the label.
        processEventsFor(50ms);
    }

    // The app bar's filter icon in the active window, null when it did not show. The list's actions appear
    // once it has loaded, which may come after the window.
    QWidget* shownFilterAction() {
        // Without an active window QApplication::focusWidget() is null and the keyboard tests
        // could not follow the focus.
        if (!drawer || !QTest::qWaitForWindowActive(&list.window))
            return nullptr;
        QWidget* filterAction = nullptr;
        // The result of the wait can be ignored: after a timeout filterAction holds the null of
        // the last attempt.
        processEventsUntil([&] { return (filterAction = UserDriver::visibleNamed("filterAction")); });
        return filterAction;
    }

    ListFrameFixture list{10};
    // Not owned here. It is set in the constructor body, once the list has been built and shown.
    OVMDrawerFilters* drawer = nullptr;
};
} // namespace

TEST_F(FilterDrawerTest, TheListWithFilterItemsHasTheButtonAndTheDrawer) {
    ASSERT_NE(drawer, nullptr);
    EXPECT_TRUE(list.actionNames().contains(QStringLiteral("filterAction")));
}

TEST_F(FilterDrawerTest, APlainSwitchOnAndOffLeavesNoKeyAndEachChangeReloads) {
    ASSERT_NE(drawer, nullptr);
    int calls = list.log->calls;
    toggle("aperti")->setChecked(true);
    EXPECT_EQ(list.state->additiveFilters().value("aperti"), QVariant(true));
    ASSERT_TRUE(reloaded(calls));
    // Read again, so that the second wait needs a further reload and is not met by the first one.
    calls = list.log->calls;
    toggle("aperti")->setChecked(false);
    EXPECT_FALSE(list.state->additiveFilters().contains("aperti"));
    ASSERT_TRUE(reloaded(calls));
}

TEST_F(FilterDrawerTest, ASwitchOfAGroupOnAndOffLeavesFalse) {
    ASSERT_NE(drawer, nullptr);
    toggle("stato_N")->setChecked(true);
    toggle("stato_N")->setChecked(false);
    // Unlike the lone switch, a group's switch keeps its key when turned off. An absent key would
    // give an invalid QVariant, which differs from QVariant(false).
    EXPECT_EQ(list.state->additiveFilters().value("stato_N"), QVariant(false));
}

TEST_F(FilterDrawerTest, AWholeNumberIsShownWithoutDecimalsAndZeroRemovesIt) {
    ASSERT_NE(drawer, nullptr);
    enterYear(QStringLiteral("2024"));
    // Compared as a double, so the check holds whether the state keeps the number as an integer or
    // as a floating value.
    EXPECT_EQ(list.state->additiveFilters().value("anno").toDouble(), 2024.0);
    // The name is enough to find the label because the fixture has a single value item.
    auto* shown = drawer->findChild<QLabel*>(QStringLiteral("filterValue"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("2024"));
    enterYear(QStringLiteral("0"));
    EXPECT_FALSE(list.state->additiveFilters().contains("anno"));
    // A label waiting for deferred deletion would still be found as a child, so events run before
    // the search.
    processEventsFor(20ms);
    EXPECT_EQ(drawer->findChild<QLabel*>(QStringLiteral("filterValue")), nullptr);
}

// Midnight counts as having no time: 00:00 gives the date alone, while 14:30 is added after it.
TEST(FilterDrawerValueText, DatesShowTheTimeOnlyWhenTheyHaveOne) {
    EXPECT_EQ(OVMDrawerFilters::valueText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))),
              QStringLiteral("05/03/2024"));
    EXPECT_EQ(OVMDrawerFilters::valueText(QDateTime(QDate(2024, 3, 5), QTime(14, 30))),
              QStringLiteral("05/03/2024 14:30"));
}

TEST_F(FilterDrawerTest, BackClosesTheDrawerAfterASwitchWasTapped) {
    QWidget* filterAction = shownFilterAction();
    ASSERT_NE(filterAction, nullptr);
    UserDriver::click(filterAction);
    // This local hides the fixture's toggle() in the rest of the test. It only serves the wait;
    // the click below looks the switch up again.
    QWidget* toggle = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (toggle = UserDriver::visibleNamed("switch:aperti")); }));
    // Gives the drawer time to finish sliding in, so the click meets the switch at rest.
    processEventsFor(400ms);
    UserDriver::click(UserDriver::visibleNamed("switch:aperti"));
    ASSERT_EQ(list.state->additiveFilters().value("aperti"), QVariant(true));
    // Space turns the same switch off again: the focus is on the switch drawn anew.
    UserDriver::press(Qt::Key_Space);
    EXPECT_FALSE(list.state->additiveFilters().contains("aperti"));
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Filtri aggiuntivi")));
}

// The filter drawer holds the keyboard as the main drawer does: Return on the filter icon opens it on its
// first control, Tab goes round its own controls, its rows that open a value included, and never reaches
// the list's rows behind it, Up and Down move between its rows, and Escape closes it with the keyboard back
// on the icon.
TEST_F(FilterDrawerTest, TheOpenFilterDrawerHoldsTheKeyboard) {
    QWidget* filterAction = shownFilterAction();
    ASSERT_NE(filterAction, nullptr);
    ASSERT_TRUE(UserDriver::tabTo([filterAction](const QWidget* w) { return w == filterAction; }));
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return UserDriver::visibleNamed("switch:aperti"); }));
    EXPECT_EQ(QApplication::focusWidget(), toggle("aperti"));

    QWidget* start = QApplication::focusWidget();
    QStringList stops;
    // Tab is pressed before the first comparison, since the walk begins on the start widget
    // itself. It ends when the focus is back there; the bound of 20 stops ends a walk that never
    // returns, and the check after the loop then fails.
    do {
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        ASSERT_TRUE(drawer->isAncestorOf(QApplication::focusWidget()))
            << "behind the drawer: " << QApplication::focusWidget()->metaObject()->className();
        stops << QApplication::focusWidget()->objectName();
    } while (QApplication::focusWidget() != start && stops.size() < 20);
    EXPECT_EQ(QApplication::focusWidget(), start) << "round the drawer";
    EXPECT_TRUE(stops.contains(QStringLiteral("valueRow:anno"))) << stops.join(' ').toStdString();

    // The group follows the lone switch in filterItems, so one step down lands on its header and
    // one step up returns.
    UserDriver::press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("groupHeader"));
    UserDriver::press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), toggle("aperti"));
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Filtri aggiuntivi")));
    EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == filterAction; }))
        << "the keyboard is back on the icon once the drawer has slid away";
    EXPECT_TRUE(list.state->additiveFilters().isEmpty()) << "no key changed a filter";
}
