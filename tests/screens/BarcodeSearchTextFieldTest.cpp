/*
 * Tests the search bar that turns typed text, camera codes and chosen articles into calls of its
 * owner. The bar reports through two callbacks, one for scans and one for text changes, and the
 * fixture records both in lists that the tests compare. Typed text and the camera end in the same
 * scan callback, while a search or camera page that is closed without a choice must leave the
 * lists as they were.
 */
#include "screens/dispositivi/BarcodeSearchTextField.h"

#include "core/Sounds.h"
#include "devices/CameraBarcodeReader.h"
#include "screens/dispositivi/BarcodeScanDialog.h"
#include "shell/OverlayRoute.h"
#include "support/BarcodeImages.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// `scans` and `articles` grow together, one entry per call, so the same index in both belongs to
// the same scan. The article itself is not kept, just whether one was given.
class ScanBar : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 600);
        // The window is the parent and so owns the bar, which is why the raw pointer is never
        // deleted here. The callbacks write to lists of the fixture.
        bar = new BarcodeSearchTextField(
            QString(),
            [this](const QString& code, const std::optional<Articoli>& articolo) {
                scans << code;
                articles << articolo.has_value();
            },
            [this](const QString& text) { changes << text; }, &window);
        // Puts the bar at the lower edge: 540 plus a height of 60 makes the window's 600.
        bar->setGeometry(0, 540, 400, 60);
        window.show();
        // A field takes the keyboard focus only in the active window.
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    BarcodeSearchTextField* bar = nullptr;
    QStringList scans;
    QList<bool> articles;
    QStringList changes;
};
} // namespace

TEST_F(ScanBar, EnterScansTheTypedTextAndClearsTheField) {
    QTest::keyClicks(bar->field(), QStringLiteral("ABC"));
    // The change callback runs at each key with the whole text so far, not with the added letter.
    EXPECT_EQ(changes, (QStringList{"A", "AB", "ABC"}));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    // first() must not be called on an empty list, so this check stops the test before the next
    // line.
    ASSERT_FALSE(scans.isEmpty());
    EXPECT_EQ(scans.first(), QStringLiteral("ABC"));
    // Typed text is handed on as it is, without an article attached.
    EXPECT_FALSE(articles.first());
    EXPECT_TRUE(bar->field()->text().isEmpty());
}

TEST_F(ScanBar, TheOwnersTextIsShownWhenItDiffers) {
    // Text set by the owner lands in the field itself; the placeholder stays available for when it
    // is empty.
    bar->setCurrentText(QStringLiteral("8001"));
    EXPECT_EQ(bar->field()->text(), QStringLiteral("8001"));
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Ricerca"));
}

TEST_F(ScanBar, AnArticleSearchLeftWithoutAChoiceCallsNothing) {
    QTest::mouseClick(bar->searchButton(), Qt::LeftButton);
    OverlayRoute* sheet = nullptr;
    // The assignment inside the condition keeps the sheet that was found, so that Escape can be
    // sent to it below.
    ASSERT_TRUE(processEventsUntil([&] { return (sheet = window.findChild<OverlayRoute*>()) != nullptr; }));
    processEventsFor(350ms);
    QTest::keyClick(sheet, Qt::Key_Escape);
    // Waiting until the overlay is gone makes the check for no scan meaningful, as the search has
    // then been given up.
    ASSERT_TRUE(processEventsUntil([&] { return window.findChild<OverlayRoute*>() == nullptr; }));
    EXPECT_TRUE(scans.isEmpty());
}

namespace {
// The dialog is looked up among the application's widgets because it need not lie under `window`.
// Gives nullptr while no camera page is visible.
BarcodeScanDialog* cameraPage() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<BarcodeScanDialog*>(widget); page && page->isVisible())
            return page;
    return nullptr;
}
} // namespace

TEST_F(ScanBar, TheCameraScansACodeIntoTheScanActionAndAClosedCameraCallsNothing) {
    // A silent player keeps the accepted code from making a noise during the test; it is taken out
    // again at the end.
    Sounds::setPlayer([](const QString&) {});
    QTest::mouseClick(bar->cameraButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return cameraPage() != nullptr; }));
    processEventsFor(350ms);
    cameraPage()->reader()->videoSink()->setVideoFrame(BarcodeImages::frame(
        BarcodeImages::image("EAN-13", "4006381333931"), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(processEventsUntil([&] { return !scans.isEmpty(); }));
    // The code goes straight to the scan callback and not into the field to be confirmed; like
    // typed text it carries no article.
    EXPECT_EQ(scans, QStringList{"4006381333931"});
    EXPECT_EQ(articles, QList<bool>{false});
    // The first page must be gone before the camera is opened again, or cameraPage() would find
    // the old one and the second half would test nothing.
    ASSERT_TRUE(processEventsUntil([] { return cameraPage() == nullptr; }));

    QTest::mouseClick(bar->cameraButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return cameraPage() != nullptr; }));
    processEventsFor(350ms);
    QTest::mouseClick(cameraPage()->findChild<QToolButton*>("closeButton"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return cameraPage() == nullptr; }));
    // Leaves time for a late callback, which would raise the count of 1 checked next.
    processEventsFor(50ms);
    EXPECT_EQ(scans.size(), 1);
    Sounds::setPlayer({});
}
