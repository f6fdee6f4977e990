/*
 * Checks that RawBarcodeScan keeps the keyboard for a scanner on a screen that also has fields and
 * a button. Codes are played as key strokes through UserDriver, and the window listens on
 * BarcodeScanRouter, so heard holds what the screen was told. showCapture has to come before a
 * scan, because it adds the capture, shows the window and waits for the focus. The tests then move
 * the focus with clicks, a dialog and Tab, and check the veil over the capture.
 */
#include "screens/dispositivi/RawBarcodeScan.h"
#include "DialogDriver.h"
#include "core/PrefManager.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/DialogsCommon.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A scanning screen: a search field and a button of its own above the capture, which holds a list-like
// content with a text field; the screen reads the codes.
class RawBarcodeScanTest : public ::testing::Test {
protected:
    RawBarcodeScanTest() {
        PrefManager::initialize();
        window.resize(400, 700);
        auto* column = new QVBoxLayout(&window);
        outside = new QLineEdit(&window);
        outside->setObjectName("searchOutside");
        column->addWidget(outside);
        button = new QPushButton(QStringLiteral("Svuota"), &window);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        reading = BarcodeScanRouter::listen(&window, [this](const QString& code) { heard << code; });
    }
    // Runs before the members are destroyed, so the tree is torn down while heard and pressed,
    // which the callbacks write to, still exist.
    ~RawBarcodeScanTest() override { BaseState::tearDownTree(&window); }

    // With a null focusNode the capture takes the focus itself, otherwise the given widget does.
    RawBarcodeScan* showCapture(QWidget* focusNode = nullptr, bool withOverlay = false) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        inside = new QLineEdit(content);
        column->addWidget(inside);
        auto* capture = new RawBarcodeScan(content, focusNode, withOverlay);
        window.layout()->addWidget(capture);
        window.show();
        QApplication::setActiveWindow(&window);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == capture->focusNode(); }));
        return capture;
    }

    // The pause gives a late code time to arrive, so comparing the whole list also catches one
    // heard twice or in pieces.
    QStringList heardAfterAWhile() {
        processEventsFor(50ms);
        return heard;
    }

    QWidget window;
    QLineEdit* outside;
    QPushButton* button;
    QLineEdit* inside = nullptr;
    int pressed = 0;
    QStringList heard;
    // Declared last and so destroyed first, before the window it listens on and the list its
    // callback fills.
    BarcodeScanRouter::Subscription reading;
};
} // namespace

TEST_F(RawBarcodeScanTest, TheCaptureTakesTheFocusAndTheScreenHearsEachCodeWhole) {
    showCapture();
    UserDriver::scan(QStringLiteral("Ab1-2/3"), 5ms);
    UserDriver::scan(QStringLiteral("LOT.2024"), 5ms, UserDriver::Terminator::ReturnLineFeed);
    // Of the two Returns only the first may end a code: the second must not be heard as an empty
    // one. The blank inside has to survive as well.
    UserDriver::scan(QStringLiteral("ART 00123"), 60ms, UserDriver::Terminator::ReturnReturn);
    EXPECT_EQ(heardAfterAWhile(), (QStringList{"Ab1-2/3", "LOT.2024", "ART 00123"}));
}

TEST_F(RawBarcodeScanTest, AScanIntoAFieldOfTheScreenReachesTheScreenAndLeavesTheField) {
    showCapture();
    inside->setFocus();
    // With text already in the field, both a lost and an added character would show.
    inside->setText(QStringLiteral("abc"));
    UserDriver::scan(QStringLiteral("AB 1.2"), 5ms);
    EXPECT_EQ(heardAfterAWhile(), QStringList{"AB 1.2"});
    EXPECT_EQ(inside->text(), QStringLiteral("abc"));
    // This field lies outside the capture, above it in the window, and a scan into it must be
    // caught all the same.
    outside->setFocus();
    UserDriver::scan(QStringLiteral("CD2"), 5ms);
    EXPECT_EQ(heardAfterAWhile(), (QStringList{"AB 1.2", "CD2"}));
    EXPECT_TRUE(outside->text().isEmpty());
}

TEST_F(RawBarcodeScanTest, AClickOnAButtonOfTheScreenGivesTheKeyboardBackToTheCapture) {
    RawBarcodeScan* capture = showCapture();
    UserDriver::click(button);
    ASSERT_EQ(pressed, 1);
    EXPECT_TRUE(processEventsUntil([&] { return capture->hasFocus(); }));
    // The leading blank matters: Space presses a focused button, so pressed would become 2 if the
    // click had left the focus there.
    UserDriver::scan(QStringLiteral(" 1234"), 20ms);
    UserDriver::press(Qt::Key_Space);
    EXPECT_EQ(heardAfterAWhile(), QStringList{" 1234"});
    EXPECT_EQ(pressed, 1) << "neither the scan's blank nor a later one pressed the button";
}

TEST_F(RawBarcodeScanTest, AQuestionAnsweredWithTheMouseGivesTheKeyboardBackToTheCapture) {
    RawBarcodeScan* capture = showCapture();
    // Comes on top of the counter connected in the constructor, so one click both raises pressed
    // and opens the question.
    QObject::connect(button, &QPushButton::clicked, &window,
                     [this] { launch(confirmDeletionDialog(&window, QStringLiteral("Confermi?"))); });
    UserDriver::click(button);
    ASSERT_NE(UserDriver::waitUntilVisible(QStringLiteral("OK")), nullptr);
    UserDriver::click(QStringLiteral("OK"));
    ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Confermi?")));
    EXPECT_TRUE(processEventsUntil([&] { return capture->hasFocus(); }));
    // The blank in "LOT 1" would press the button again if the focus had gone back to it after the
    // dialog.
    for (const QString code : {"LOT 1", "LOT.2"})
        UserDriver::scan(code, 5ms);
    EXPECT_EQ(heardAfterAWhile(), (QStringList{"LOT 1", "LOT.2"}));
    EXPECT_EQ(pressed, 1);
}

TEST_F(RawBarcodeScanTest, TabTakesTheKeyboardToAButtonOfTheScreenAndLeavesItThere) {
    showCapture();
    // The focus reason makes the difference: after Tab the button keeps the keyboard, while after
    // a click it goes back to the capture.
    button->setFocus(Qt::TabFocusReason);
    processEventsFor(50ms);
    EXPECT_TRUE(button->hasFocus());
    UserDriver::press(Qt::Key_Space);
    EXPECT_EQ(pressed, 1) << "a person's blank on the focused button";
}

TEST_F(RawBarcodeScanTest, WithTheIntegratedScannerTheVeilNeverShows) {
    ASSERT_TRUE(PrefManager::changeBarcodeScanner(BarcodeScannerType::integrated));
    RawBarcodeScan* capture = showCapture(nullptr, true);
    EXPECT_FALSE(RawBarcodeScan::isOn());
    // The veil is asked for twice, by the overlay argument at construction and here, and must stay
    // away both times.
    capture->setOverlayShown(true);
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, TheVeilFollowsTheOverlayAndATapOnItGivesTheFocusBack) {
    RawBarcodeScan* capture = showCapture(nullptr, true);
    // Takes the focus away first, otherwise the check after the tap would pass even if the tap did
    // nothing.
    outside->setFocus();
    capture->setOverlayShown(true);
    ASSERT_TRUE(capture->isVeilShown());
    auto* veil = capture->findChild<InkWell*>("scanVeil");
    EXPECT_EQ(veil->geometry(), capture->rect());
    // An alpha of 50 out of 255 is about a fifth opaque, so the content stays visible under the
    // grey.
    EXPECT_EQ(veil->background(), QColor(0x9E, 0x9E, 0x9E, 50));

    QTest::mouseClick(veil, Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return capture->hasFocus(); }));
    capture->setOverlayShown(false);
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, WithoutAnOverlayThereIsNoVeil) {
    RawBarcodeScan* capture = showCapture();
    // Showing the overlay has no effect on a capture built without one.
    capture->setOverlayShown(true);
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, AFocusWidgetOfTheHostTakesTheFocusAndOutlivesTheCapture) {
    // Its parent is the window, so its lifetime does not hang on the capture that uses it.
    auto* hostNode = new QLineEdit(&window);
    window.layout()->addWidget(hostNode);
    QPointer<RawBarcodeScan> capture = showCapture(hostNode);
    EXPECT_TRUE(hostNode->hasFocus());

    delete capture.data();
    QPointer<QLineEdit> node = hostNode;
    EXPECT_FALSE(node.isNull());
}
