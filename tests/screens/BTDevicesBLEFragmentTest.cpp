/*
 * Drives the Bluetooth LE device picker with a recording client in place of the real adapter, so
 * that adapter states, devices found and scan failures come from the test itself. Each test calls
 * open(), which launches the selection and waits for the page, then feeds the scan through
 * client() and looks at the widgets on show. The result arrives in the shared Outcome returned by
 * open(): its done flag turns true when the page closes, and its value is empty when nothing was
 * chosen. The client lives in the locator, so the fixture registers it before a test body runs.
 */
#include "screens/dispositivi/BTDevicesBLEFragment.h"
#include "DialogDriver.h"
#include "core/Locator.h"
#include "devices/BtDeviceBLE.h"
#include "screens/dispositivi/BluetoothBLETile.h"
#include "screens/dispositivi/BluetoothOffScreen.h"
#include "screens/dispositivi/DispositiviScreens.h"
#include "screens/dispositivi/FindDevicesScreen.h"
#include "shell/BaseState.h"
#include "shell/OverlayRoute.h"
#include "shell/ScreenRegistry.h"
#include "shell/WidgetViewContext.h"
#include "support/RecordingBleClient.h"
#include "support/TestEnvironment.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentWaitWidget.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Holds the host window and the lookups the tests share. The helpers are static because they
// search the application's widgets and the locator, not the fixture.
class BTDevicesBLEFragmentTest : public ::testing::Test {
protected:
    // Empties the locator before registering the client, so that no registration of an earlier
    // test remains. The registration is lazy: the RecordingBleClient is built at the first get,
    // and later gets return that same one, which lets the page and the test talk to one object.
    BTDevicesBLEFragmentTest() {
        DispositiviScreens::registerAll();
        locator().reset();
        locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
        window.resize(400, 700);
        window.show();
        processEventsFor(20ms);
    }
    // The widget tree comes down while the client is still registered, and the event loop runs
    // once more for deferred work. Emptying the locator first would take the client away from
    // pages that are still closing.
    ~BTDevicesBLEFragmentTest() override {
        ScreenRegistry::reset();
        BaseState::tearDownTree(&window);
        processEventsFor(20ms);
        locator().reset();
    }

    // The cast to a reference throws std::bad_cast if another kind of client is registered, so a
    // wrong setup ends the test at once instead of going on with a null pointer.
    static RecordingBleClient& client() {
        return dynamic_cast<RecordingBleClient&>(locator().get<BleClient>());
    }

    // Searches the whole application because the page need not be a child of `window`. The order
    // of allWidgets() is unspecified, so the answer is definite only while a single W is visible;
    // with none visible it is nullptr.
    template <typename W> static W* shown() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<W*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    // Opens the discovery page for selection and waits until it has slid up.
    std::shared_ptr<Outcome<std::optional<BtDeviceBLE>>> open() {
        auto outcome = launch(BtDeviceBLE::showSelect(context));
        EXPECT_TRUE(processEventsUntil([] { return shown<BTDevicesBLEFragment>() != nullptr; }));
        // The page exists before its slide ends. Mouse clicks go to positions, so the tests wait
        // for the page to come to rest.
        processEventsFor(350ms);
        return outcome;
    }

    // Gives one "title | subtitle" text per visible row, from top to bottom. A FindDevicesScreen
    // must be on show when this is called, as the search starts from it.
    static QStringList rowTitles() {
        QList<BluetoothBLETile*> rows;
        for (auto* row : shown<FindDevicesScreen>()->findChildren<BluetoothBLETile*>())
            if (row->isVisible())
                rows << row;
        // findChildren() follows the object tree, not the layout, so the rows are put in screen
        // order by their y, which is relative to the parent they share.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList titles;
        for (auto* row : rows)
            titles << row->findChild<QLabel*>("rowTitle")->text() + " | " +
                          row->findChild<QLabel*>("rowSubtitle")->text();
        return titles;
    }

    QWidget window;
    // Declared after `window` because it takes its address; members are destroyed in reverse
    // order, so the context goes first.
    WidgetViewContext context{&window};
};
} // namespace

TEST_F(BTDevicesBLEFragmentTest, WithBluetoothOffNoScanStartsUntilTheAdapterIsReady) {
    // Set before open(), so that the page meets the adapter switched off from its first look.
    client().setAdapterStatus(BleClient::AdapterStatus::off);
    auto outcome = open();
    ASSERT_NE(shown<BluetoothOffScreen>(), nullptr);
    EXPECT_EQ(shown<BluetoothOffScreen>()->findChild<QLabel*>("bluetoothOffText")->text(),
              QStringLiteral("Bluetooth disattivato o non disponibile"));
    // The device independent size is the pixel size divided by the pixel ratio: a pixmap of 400 ×
    // 400 pixels at ratio 2 also counts as 200 × 200, so the check holds on dense screens.
    EXPECT_EQ(shown<BluetoothOffScreen>()
                  ->findChild<QLabel*>("bluetoothDisabledIcon")
                  ->pixmap()
                  .deviceIndependentSize(),
              QSizeF(200, 200));
    EXPECT_TRUE(client().scannedServices.isEmpty());

    // The page is not opened again: the change of state alone has to replace the "off" screen and
    // start the scan.
    client().setAdapterStatus(BleClient::AdapterStatus::ready);
    ASSERT_TRUE(processEventsUntil([] { return shown<FindDevicesScreen>() != nullptr; }));
    // Comparing the whole list also shows that one service was asked for and no second scan added
    // another. The quint16 cast selects the 16-bit constructor of the UUID.
    EXPECT_EQ(client().scannedServices, QList<QBluetoothUuid>{QBluetoothUuid(quint16(0xfff0))});
    EXPECT_NE(shown<FindDevicesScreen>()->findChild<ContentWaitWidget*>(), nullptr)
        << "waiting while it scans";
}

// Three reports make two rows: "AA:01" comes twice and is listed once. "AA:02" has an empty name,
// so its id serves as the title too and the row reads "AA:02 | AA:02".
TEST_F(BTDevicesBLEFragmentTest, EachDeviceFoundIsListedOnceAndATapChoosesIt) {
    auto outcome = open();
    client().scanFinds({"AA:01", "Scanner Uno"});
    client().scanFinds({"AA:02", ""});
    client().scanFinds({"AA:01", "Scanner Uno"});
    client().scanEnds();
    ASSERT_TRUE(processEventsUntil([] { return rowTitles().size() == 2; }));
    EXPECT_EQ(rowTitles(), (QStringList{"Scanner Uno | AA:01", "AA:02 | AA:02"}));

    QList<BluetoothBLETile*> rows = shown<FindDevicesScreen>()->findChildren<BluetoothBLETile*>();
    // The row is picked by its address, since the order of findChildren() need not be that of the
    // screen. The comparison of the titles above has shown that such a row exists, so the iterator
    // can be dereferenced.
    auto second = std::find_if(rows.begin(), rows.end(), [](BluetoothBLETile* row) {
        return row->findChild<QLabel*>("rowSubtitle")->text() == "AA:02";
    });
    QTest::mouseClick(*second, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    ASSERT_TRUE(outcome->value.has_value());
    EXPECT_EQ(outcome->value->id, QStringLiteral("AA:02"));
    // The outcome may be done before the page has finished closing, so the end of the scan is
    // waited for separately.
    EXPECT_TRUE(processEventsUntil([] { return !client().isScanning(); })) << "the scan stops with the page";
}

TEST_F(BTDevicesBLEFragmentTest, AScanErrorOrAnEmptyScanSaysSo) {
    auto outcome = open();
    // A scan that ends without a single find is not a failure: it leads to the information widget,
    // not to the error one.
    client().scanEnds();
    ASSERT_TRUE(processEventsUntil([] { return shown<ContentInfoWidget>() != nullptr; }));
    EXPECT_EQ(shown<ContentInfoWidget>()->message(), QStringLiteral("Nessun dispositivo trovato"));

    // The error arrives after the scan has ended and still replaces the message on show. The
    // client's own text, "adapter gone", does not reach the user, who reads a fixed sentence.
    client().scanFails("adapter gone");
    ASSERT_TRUE(processEventsUntil([] { return shown<ContentErrorWidget>() != nullptr; }));
    EXPECT_EQ(shown<ContentErrorWidget>()->message(),
              QStringLiteral("Impossibile eseguire la scansione dei dispositivi bluetooth."));
}

// Any device nearby can advertise a name; one holding markup shows as the text it is.
TEST_F(BTDevicesBLEFragmentTest, ADeviceNameHoldingMarkupShowsAsPlainText) {
    const QString picture = QDir(testRoot()).filePath(QStringLiteral("picture.png"));
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The file has to exist on disk: with a missing picture the height check below would hardly
    // tell markup from plain text.
    image.save(picture);
    const QString name = QStringLiteral("<b>Scanner</b><img src=\"%1\">").arg(picture);
    auto outcome = open();
    client().scanFinds({"AA:01", name});
    ASSERT_TRUE(processEventsUntil([] { return rowTitles().size() == 1; }));
    // Gives the row time to lay itself out again before it is measured.
    processEventsFor(50ms);
    auto* title = shown<FindDevicesScreen>()->findChild<BluetoothBLETile*>()->findChild<QLabel*>("rowTitle");
    EXPECT_EQ(title->text(), name);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // The picture is 300 pixels high, so a label that rendered the markup would want about that
    // height. Plain text stays well under 100.
    EXPECT_LT(title->sizeHint().height(), 100) << "no image of the disk shows in the row";
}

TEST_F(BTDevicesBLEFragmentTest, ClosingThePageWithoutAChoiceGivesNothing) {
    auto outcome = open();
    client().scanFinds({"AA:01", "Scanner Uno"});
    // The sheet leaves a strip of sheetTopGap free at its top. Half of that height, at x 200 in a
    // window 400 wide, is a point above the sheet, where a click dismisses it.
    QTest::mouseClick(shown<OverlayRoute>(), Qt::LeftButton, {}, QPoint(200, OverlayRoute::sheetTopGap / 2));
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    // Done with an empty value is how the caller tells a dismissed page from a choice, even though
    // a device was listed.
    EXPECT_FALSE(outcome->value.has_value());
    EXPECT_TRUE(processEventsUntil([] { return !client().isScanning(); }));
}
