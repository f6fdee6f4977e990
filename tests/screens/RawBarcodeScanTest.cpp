#include "screens/dispositivi/RawBarcodeScan.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "support/TestEnvironment.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class RawBarcodeScanTest : public ::testing::Test {
protected:
    RawBarcodeScanTest() {
        PrefManager::initialize();
        Clock::setNowForTests(now);
        window.resize(400, 700);
        auto* column = new QVBoxLayout(&window);
        outside = new QLineEdit(&window);
        outside->setObjectName("searchOutside");
        column->addWidget(outside);
    }
    ~RawBarcodeScanTest() override {
        BaseState::tearDownTree(&window);
        Clock::setNowForTests(std::nullopt);
    }

    // The capture around a content holding one text field, shown in the window.
    RawBarcodeScan* showCapture(QWidget* focusNode = nullptr, bool withOverlay = false) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        inside = new QLineEdit(content);
        column->addWidget(inside);
        auto* capture = new RawBarcodeScan(content, focusNode, withOverlay);
        window.layout()->addWidget(capture);
        window.show();
        EXPECT_TRUE(processEventsUntil([&] { return QApplication::focusWidget() == capture->focusNode(); }));
        return capture;
    }

    // Types the text on the focused widget, one key 20 ms after the other.
    void type(const QString& text) {
        for (const QChar c : text) {
            now = now.addMSecs(20);
            Clock::setNowForTests(now);
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
    }
    void pressReturn() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    QStringList fired() {
        processEventsFor(20ms);
        return scanned;
    }

    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 0));
    QWidget window;
    QLineEdit* outside;
    QLineEdit* inside = nullptr;
    QStringList scanned;
    EventSubscription scans = eventbus().listen<BarcodeScannedEvent>(
        nullptr, [this](const BarcodeScannedEvent& event) { scanned << event.barcode; });
};
} // namespace

TEST_F(RawBarcodeScanTest, TheCaptureTakesTheFocusAndFiresOneEventPerCode) {
    showCapture();
    type("Ab1-2/3");
    pressReturn();
    type("12 34.@");
    type("@");
    EXPECT_EQ(fired(), (QStringList{"Ab1-2/3", "1234"}));
}

TEST_F(RawBarcodeScanTest, AnAutoRepeatedKeyCountsOnce) {
    showCapture();
    type("5");
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5", true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
    }
    type("6@");
    EXPECT_EQ(fired(), QStringList{"56"});
}

TEST_F(RawBarcodeScanTest, AStrayKeyTwoSecondsBeforeAScanDoesNotReachIt) {
    showCapture();
    type("x");
    now = now.addSecs(2);
    type("8001234567880");
    pressReturn();
    EXPECT_EQ(fired(), QStringList{"8001234567880"});
}

TEST_F(RawBarcodeScanTest, KeysReachTheCaptureThroughAFieldOfTheContentButNotFromOutside) {
    showCapture();
    inside->setFocus();
    type("AB1@");
    EXPECT_EQ(inside->text(), QStringLiteral("AB1@")) << "the key goes on to its widget";
    outside->setFocus();
    type("CD2@");
    EXPECT_EQ(fired(), QStringList{"AB1"});
}

TEST_F(RawBarcodeScanTest, WithTheIntegratedScannerNothingIsCaptured) {
    ASSERT_TRUE(PrefManager::changeBarcodeScanner(BarcodeScannerType::integrated));
    RawBarcodeScan* capture = showCapture(nullptr, true);
    type("123@");
    capture->setOverlayShown(true);
    EXPECT_TRUE(fired().isEmpty());
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, TheVeilFollowsTheOverlayAndATapOnItGivesTheFocusBack) {
    RawBarcodeScan* capture = showCapture(nullptr, true);
    outside->setFocus();
    capture->setOverlayShown(true);
    ASSERT_TRUE(capture->isVeilShown());
    auto* veil = capture->findChild<InkWell*>("scanVeil");
    EXPECT_EQ(veil->geometry(), capture->rect());
    EXPECT_EQ(veil->background(), QColor(0x9E, 0x9E, 0x9E, 50));

    QTest::mouseClick(veil, Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([&] { return capture->hasFocus(); }));
    capture->setOverlayShown(false);
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, WithoutAnOverlayThereIsNoVeil) {
    RawBarcodeScan* capture = showCapture();
    capture->setOverlayShown(true);
    EXPECT_FALSE(capture->isVeilShown());
}

TEST_F(RawBarcodeScanTest, AFocusWidgetOfTheHostListensAndOutlivesTheCapture) {
    auto* hostNode = new QLineEdit(&window);
    window.layout()->addWidget(hostNode);
    QPointer<RawBarcodeScan> capture = showCapture(hostNode);
    type("H1@");
    EXPECT_EQ(fired(), QStringList{"H1"});

    delete capture.data();
    QPointer<QLineEdit> node = hostNode;
    EXPECT_FALSE(node.isNull());
}
