/*
 * Checks which listener gets a scanned barcode when several are registered at the same time. A
 * scan is fired on the event bus, and the router hands it to a listener according to what is
 * shown, covered or focused. The fixture registers both pages of a stack and keeps a list of codes
 * for each. Comparing whole lists therefore catches a code heard twice as well as one heard by the
 * wrong page.
 */
#include "widgets/BarcodeScanRouter.h"

#include "DialogDriver.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogsCommon.h"

#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Two pages of a stack that both listen for scans.
class ScanRouting : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(500, 600);
        stack = new QStackedWidget(&window);
        stack->setGeometry(window.rect());
        for (int i = 0; i < 2; ++i) {
            auto* page = new QWidget;
            // The first page added becomes the stack's current one, so tests start with page 0
            // shown and page 1 hidden.
            stack->addWidget(page);
            subscriptions[i] =
                BarcodeScanRouter::listen(page, [this, i](const QString& code) { heard[i] << code; });
        }
        window.show();
    }

    // Runs the application for a moment after firing, so that a late or second delivery is also in
    // the lists before they are compared.
    void scan(const QString& code) {
        eventbus().fire(BarcodeScannedEvent(code));
        processEventsFor(30ms);
    }

    QWidget window;
    QStackedWidget* stack = nullptr;
    BarcodeScanRouter::Subscription subscriptions[2];
    QStringList heard[2];
};
} // namespace

TEST_F(ScanRouting, OnlyThePageShownHearsAScanOnce) {
    scan(QStringLiteral("111"));
    stack->setCurrentIndex(1);
    scan(QStringLiteral("222"));
    EXPECT_EQ(heard[0], QStringList{QStringLiteral("111")});
    EXPECT_EQ(heard[1], QStringList{QStringLiteral("222")});
}

TEST_F(ScanRouting, ACancelledListenerHearsNothingAndLeavesTheScanToNoOne) {
    // Page 0 stays on show with no listener, while page 1 still listens but is hidden.
    subscriptions[0].cancel();
    scan(QStringLiteral("111"));
    EXPECT_TRUE(heard[0].isEmpty());
    EXPECT_TRUE(heard[1].isEmpty()) << "a hidden page does not stand in for the shown one";
}

TEST_F(ScanRouting, APageCoveredByADialogIgnoresTheScan) {
    auto confirmed = launch(confirmDialog(&window, QStringLiteral("Procedere?")));
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() != nullptr; }));
    // The dialog covers page 0, whose subscription stays in place. Once the dialog is closed the
    // same listener hears 222, and 111 is not delivered late.
    scan(QStringLiteral("111"));
    EXPECT_TRUE(heard[0].isEmpty());
    DialogDriver::clickButton(DialogDriver::visible<AlertDialog>(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(processEventsUntil([&] { return confirmed->done; }));
    scan(QStringLiteral("222"));
    EXPECT_EQ(heard[0], QStringList{QStringLiteral("222")});
}

TEST_F(ScanRouting, TheBarcodeDialogInFrontTakesTheScanAndThePageBelowNeverSeesIt) {
    auto answer = launch(barcodeDialog(&window));
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() != nullptr; }));
    scan(QStringLiteral("8001234567890"));
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value, QStringLiteral("8001234567890"));
    // The answer arrives as the dialog closes and uncovers the page. The extra time would reveal a
    // delivery made to the page only after that.
    processEventsFor(50ms);
    EXPECT_TRUE(heard[0].isEmpty()) << "the dialog closed on the scan; the page must not act on it too";
}

TEST_F(ScanRouting, OfTwoListenersSideBySideTheOneHoldingTheFocusHearsIt) {
    // Both are children of page 0, which listens too, so three listeners are on show and the last
    // check proves that the focused child also wins over its parent.
    auto* left = new QWidget(stack->widget(0));
    auto* right = new QWidget(stack->widget(0));
    left->setGeometry(0, 0, 250, 600);
    right->setGeometry(250, 0, 250, 600);
    QStringList leftHeard, rightHeard;
    auto l = BarcodeScanRouter::listen(left, [&](const QString& code) { leftHeard << code; });
    auto r = BarcodeScanRouter::listen(right, [&](const QString& code) { rightHeard << code; });
    left->setFocusPolicy(Qt::StrongFocus);
    // Children added to a parent that is already visible stay hidden until shown.
    left->show();
    right->show();
    // A widget has the keyboard focus only while its window is the active one.
    QApplication::setActiveWindow(&window);
    left->setFocus();
    ASSERT_TRUE(processEventsUntil([&] { return left->hasFocus(); }));
    scan(QStringLiteral("333"));
    EXPECT_EQ(leftHeard, QStringList{QStringLiteral("333")});
    EXPECT_TRUE(rightHeard.isEmpty());
    EXPECT_TRUE(heard[0].isEmpty());
}

TEST_F(ScanRouting, AScanThatNoListenerInFrontTakesIsRefusedWithTheErrorSound) {
    // Created before the first scan, so that the empty list shows an accepted scan makes no sound.
    RecordedSounds sounds;
    scan(QStringLiteral("111"));
    EXPECT_TRUE(sounds.played.isEmpty()) << "the page shown took it";

    auto confirmed = launch(confirmDialog(&window, QStringLiteral("Procedere?")));
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() != nullptr; }));
    scan(QStringLiteral("222"));
    // Comparing the whole list also means that the error sound was played just once for the
    // refused scan.
    EXPECT_EQ(sounds.played, QStringList{QStringLiteral("mp3/Error.mp3")});
    // The refused code does not answer the dialog either: it stays open until its button is
    // clicked.
    EXPECT_FALSE(confirmed->done);
    EXPECT_EQ(heard[0], QStringList{QStringLiteral("111")});
    DialogDriver::clickButton(DialogDriver::visible<AlertDialog>(), QStringLiteral("ANNULLA"));
    ASSERT_TRUE(processEventsUntil([&] { return confirmed->done; }));
}
