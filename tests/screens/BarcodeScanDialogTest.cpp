/*
 * Runs the barcode scan page without a camera and feeds it pictures directly. scan() launches the
 * page and waits for it, then show() or a test puts a frame into the video sink of the page's
 * reader, from where a decoded code travels to the Outcome. Sounds are caught by a player set in
 * the fixture, so a test can tell an accepted code, which beeps, from an empty result, which stays
 * silent.
 */
#include "screens/dispositivi/BarcodeScanDialog.h"
#include "DialogDriver.h"
#include "core/Sounds.h"
#include "devices/CameraBarcodeReader.h"
#include "screens/dispositivi/BarcodeUtils.h"
#include "shell/OverlayRoute.h"
#include "support/BarcodeImages.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Replaces the sound player of the whole process for the length of one test.
class BarcodeScanDialogTest : public ::testing::Test {
protected:
    BarcodeScanDialogTest() {
        Sounds::setPlayer([this](const QString& asset) { sounds << asset; });
        window.resize(400, 700);
        window.show();
        processEventsFor(20ms);
    }
    // The player holds a pointer to this fixture, so it must be taken out before `sounds` is
    // destroyed; a later sound would otherwise write into a dead object.
    ~BarcodeScanDialogTest() override { Sounds::setPlayer({}); }

    // Returns nullptr once the page is hidden or gone, which is also how a test sees that it has
    // closed.
    static BarcodeScanDialog* page() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<BarcodeScanDialog*>(widget); found && found->isVisible())
                return found;
        return nullptr;
    }

    // Starts a scan without a camera and waits for its page.
    std::shared_ptr<Outcome<std::optional<QString>>> scan() {
        // A default constructed QCameraDevice is a null device, so no real camera is opened, yet
        // the page and its reader still work on frames given to the sink.
        auto outcome = launch(BarcodeUtils::scanSingle(&window, QCameraDevice()));
        EXPECT_TRUE(processEventsUntil([] { return page() != nullptr; }));
        processEventsFor(350ms); // the page has slid in
        return outcome;
    }

    // Needs the page on show. The image is drawn in the given barcode format and wrapped in a BGRA
    // frame, the way a camera would deliver one.
    static void show(const QString& format, const QString& code) {
        page()->reader()->videoSink()->setVideoFrame(
            BarcodeImages::frame(BarcodeImages::image(format, code), QVideoFrameFormat::Format_BGRA8888));
    }

    QWidget window;
    QStringList sounds;
};
} // namespace

TEST_F(BarcodeScanDialogTest, WithoutACameraThePageSaysSoAndItsCloseButtonGivesNothing) {
    auto outcome = scan();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->findChild<QLabel*>("title")->text(), QStringLiteral("Scansione Codice a barre"));
    EXPECT_EQ(page()->findChild<QLabel*>("noCamera")->text(), BarcodeScanDialog::noCameraText);

    // Closing by the button completes the outcome with no value and plays no sound.
    QTest::mouseClick(page()->findChild<QToolButton*>("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->value.has_value());
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(BarcodeScanDialogTest, TheFirstFrameShowingACodeClosesThePageWithItAndABeep) {
    auto outcome = scan();
    // A white picture goes first: it passes through the same sink as a real frame but holds
    // nothing to decode.
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    page()->reader()->videoSink()->setVideoFrame(
        BarcodeImages::frame(blank, QVideoFrameFormat::Format_BGRA8888));
    // An outcome that must not happen cannot be waited for, so the reader gets 100 ms in which it
    // could wrongly finish.
    processEventsFor(100ms);
    ASSERT_FALSE(outcome->done) << "a frame without a code counts for nothing";

    show("EAN-13", "4006381333931");
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    EXPECT_EQ(outcome->value, std::optional<QString>("4006381333931"));
    // The list is compared whole, so a second beep for the same code would fail as well.
    EXPECT_EQ(sounds, QStringList{"mp3/Beep.mp3"});
    // The outcome is done before the page has slid out, so its disappearance is waited for.
    EXPECT_TRUE(processEventsUntil([] { return page() == nullptr; }));
}

// Three blanks are a valid Code128 content and do get decoded, so the page closes. The text counts
// as no code, though, hence an empty value and no beep.
TEST_F(BarcodeScanDialogTest, ACodeOfBlanksGivesNothingAndNoSound) {
    auto outcome = scan();
    show("Code128", "   ");
    ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
    EXPECT_FALSE(outcome->value.has_value());
    EXPECT_TRUE(sounds.isEmpty());
}
