/*
 * Checks the picker for the devices offered by the Tessilink channel, from the rows it lists to
 * the device it returns. A test installs a recording channel with its devices, launches
 * BtDevice::showSelect and reads the rows through rows() and text(). The channel is shared by the
 * whole process, so it must be installed before the launch and is removed again by the fixture.
 * Without one the list fails, which is what the error test builds on.
 */
#include "screens/dispositivi/BTDevicesFragment.h"
#include "DialogDriver.h"
#include "devices/Tessilink.h"
#include "screens/dispositivi/DispositiviScreens.h"
#include "shell/BaseState.h"
#include "shell/OverlayRoute.h"
#include "shell/ScreenRegistry.h"
#include "shell/WidgetViewContext.h"
#include "support/RecordingTessilinkChannel.h"
#include "support/TestEnvironment.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/InkWell.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Unlike the locator, the screen registry and the Tessilink channel are set here directly, so the
// destructor has to undo both.
class BTDevicesFragmentTest : public ::testing::Test {
protected:
    BTDevicesFragmentTest() {
        DispositiviScreens::registerAll();
        window.resize(400, 700);
        window.show();
        processEventsFor(20ms);
    }
    // The widgets go before the channel does, so that a page still open does not outlive it.
    // Installing nullptr leaves the next test without a channel.
    ~BTDevicesFragmentTest() override {
        ScreenRegistry::reset();
        BaseState::tearDownTree(&window);
        Tessilink::install(nullptr);
    }

    // Rows are known by their object name, and the static_cast is unchecked: "btDeviceRow" must
    // stay a name that InkWell widgets alone carry. Sorting by y makes index 0 the topmost row.
    static QList<InkWell*> rows() {
        QList<InkWell*> found;
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "btDeviceRow" && widget->isVisible())
                found << static_cast<InkWell*>(widget);
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }
    // Both the row and the named label have to exist; the result of findChild() is used as it
    // comes.
    static QString text(QWidget* row, const char* name) { return row->findChild<QLabel*>(name)->text(); }

    QWidget window;
    WidgetViewContext context{&window};
};
} // namespace

TEST_F(BTDevicesFragmentTest, RowsShowNameOrAddressOverTheMacAndATapChoosesTheDevice) {
    auto channel = std::make_shared<RecordingTessilinkChannel>();
    // Each entry holds an address and then a name; the second has an empty name, which makes its
    // row fall back to the address.
    channel->devices = {{{"00:11:22:33:44:55", "PRINTER A"}}, {{"66:77:88:99:00:11", ""}}};
    Tessilink::install(channel);
    auto outcome = launch(BtDevice::showSelect(context));
    ASSERT_TRUE(processEventsUntil([] { return rows().size() == 2; }));
    // The rows are there before the page stops sliding; the click below needs them at their final
    // place.
    processEventsFor(350ms);
    const auto shown = rows();
    EXPECT_EQ(text(shown[0], "rowTitle"), QStringLiteral("PRINTER A"));
    EXPECT_EQ(text(shown[0], "rowSubtitle"), QStringLiteral("MAC: 00:11:22:33:44:55"));
    // With no name the address stands in both lines, bare in the title and after "MAC: " in the
    // subtitle.
    EXPECT_EQ(text(shown[1], "rowTitle"), QStringLiteral("66:77:88:99:00:11"));
    EXPECT_EQ(text(shown[1], "rowSubtitle"), QStringLiteral("MAC: 66:77:88:99:00:11"));

    // The second row is tapped, so a picker that simply returned its first device would fail here.
    QTest::mouseClick(shown[1], Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value());
    EXPECT_EQ(outcome->value->address, QStringLiteral("66:77:88:99:00:11"));
}

TEST_F(BTDevicesFragmentTest, AFailedListShowsTheErrorContent) {
    // No channel was installed in this test, and that alone makes the list fail.
    auto outcome = launch(BtDevice::showSelect(context));
    ASSERT_TRUE(processEventsUntil([] {
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<ContentErrorWidget*>(widget) && widget->isVisible())
                return true;
        return false;
    }));
    EXPECT_TRUE(rows().isEmpty());
}
