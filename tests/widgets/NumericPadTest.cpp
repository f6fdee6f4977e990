#include "widgets/NumericPad.h"

#include "core/Clock.h"
#include "core/TextNotifier.h"
#include "support/TestEnvironment.h"
#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A screen that listens for scans and holds a pad over a preset quantity.
class PadScreen : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 700);
        auto* layout = new QVBoxLayout(&window);
        pad = new NumericPad(&value, [this] { ++confirmations; });
        layout->addWidget(pad);
        scans = BarcodeScanRouter::listen(&window, [this](const QString& code) { scanned << code; });
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override { Clock::setNowForTests(std::nullopt); }

    // Keys reach the widget with the focus, else the window, as the window system delivers them.
    static QWidget* target(QWidget* window) {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : window;
    }
    // A person: a fifth of a second between keys.
    void typeSlowly(const QString& text) {
        for (const QChar c : text) {
            advance(200ms);
            QTest::keyClick(target(&window), c.toLatin1());
        }
    }
    void advance(std::chrono::milliseconds step) {
        now = now.addMSecs(step.count());
        Clock::setNowForTests(now);
    }
    void pressSlowly(Qt::Key key) {
        advance(200ms);
        QTest::keyClick(target(&window), key);
    }
    void tap(const QString& key) { QTest::mouseClick(pad, Qt::LeftButton, {}, pad->keyRect(key).center()); }

    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(9, 0));
    QWidget window;
    TextNotifier value{QStringLiteral("12")};
    NumericPad* pad = nullptr;
    int confirmations = 0;
    QStringList scanned;
    BarcodeScanRouter::Subscription scans;
};
} // namespace

TEST_F(PadScreen, KeysFollowTheFirstKeyAndCommaRules) {
    const struct {
        QString preset;
        QStringList keys;
        QStringList values; // after each key
    } cases[] = {
        {"12", {"5", "3", ",", ",", "7", "<"}, {"5", "53", "53,", "53,", "53,7", "53,"}},
        {"12", {"<"}, {""}},
        {"12", {","}, {"0,"}},
        {"12", {"A"}, {""}},
        {"", {",", "5"}, {"0,", "0,5"}},
        {"0", {"5"}, {"5"}},
        {"00", {"5"}, {"5"}},
        {"", {"0", "0", "7"}, {"0", "0", "7"}},
        {"", {"1", "0", "5"}, {"1", "10", "105"}},
        {"", {"<", "<"}, {"", ""}},
    };
    for (const auto& c : cases) {
        TextNotifier shared(c.preset);
        NumericPad fresh(&shared, {});
        for (int i = 0; i < c.keys.size(); ++i) {
            fresh.addChar(c.keys[i]);
            EXPECT_EQ(shared.value(), c.values[i]) << c.preset.toStdString() << " key " << i;
        }
    }
}

TEST_F(PadScreen, ASecondCommaIsNotHandledWhileOtherKeysAre) {
    EXPECT_TRUE(pad->addChar(QStringLiteral(",")));
    EXPECT_FALSE(pad->addChar(QStringLiteral(",")));
    EXPECT_TRUE(pad->addChar(QStringLiteral("x")));
    EXPECT_TRUE(pad->addChar(QStringLiteral("<")));
}

TEST_F(PadScreen, TappedKeysEditTheValue) {
    tap(QStringLiteral("7"));
    tap(QStringLiteral(","));
    tap(QStringLiteral("5"));
    EXPECT_EQ(value.value(), QStringLiteral("7,5"));
    tap(QStringLiteral("<"));
    EXPECT_EQ(value.value(), QStringLiteral("7,"));
}

TEST_F(PadScreen, HardwareKeysTypeDigitsPointAsCommaAndDeleteWhereverTheFocusIs) {
    typeSlowly(QStringLiteral("4.25"));
    EXPECT_EQ(value.value(), QStringLiteral("4,25"));
    pressSlowly(Qt::Key_Backspace);
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    typeSlowly(QStringLiteral("q"));
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    pressSlowly(Qt::Key_Left);
    pressSlowly(Qt::Key_Space);
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    EXPECT_EQ(confirmations, 0);
}

TEST_F(PadScreen, EnterConfirmsOncePerPressAndKeepsTheValue) {
    typeSlowly(QStringLiteral("8"));
    pressSlowly(Qt::Key_Return);
    pressSlowly(Qt::Key_Return);
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(value.value(), QStringLiteral("8"));
}

TEST_F(PadScreen, KeyReleasesAndAutoRepeatsAreNotHandled) {
    advance(200ms);
    QTest::keyPress(target(&window), '5');
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    EXPECT_FALSE(pad->handleKeyEvent(&repeat));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_FALSE(pad->handleKeyEvent(&release));
    EXPECT_EQ(value.value(), QStringLiteral("5"));
}

TEST_F(PadScreen, AWindowUpTo400HighShowsOneRowAndAHigherOneTheGrid) {
    window.resize(1200, 400);
    QCoreApplication::processEvents();
    EXPECT_TRUE(pad->isRowLayout());
    const QRect one = pad->keyRect(QStringLiteral("1"));
    EXPECT_EQ(one.y(), pad->keyRect(QStringLiteral("<")).y());
    EXPECT_LT(one.x(), pad->keyRect(QStringLiteral("0")).x());
    EXPECT_LT(pad->keyRect(QStringLiteral("0")).x(), pad->keyRect(QStringLiteral(",")).x());

    window.resize(1200, 401);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pad->isRowLayout());
    const QRect seven = pad->keyRect(QStringLiteral("7"));
    EXPECT_EQ(seven.size(), QSize(NumericPad::keySize, NumericPad::keySize)) << "never enlarged";
    EXPECT_LT(seven.y(), pad->keyRect(QStringLiteral("4")).y());
    EXPECT_LT(pad->keyRect(QStringLiteral("1")).y(), pad->keyRect(QStringLiteral("0")).y());
    EXPECT_EQ(pad->keyRect(QStringLiteral(",")).y(), pad->keyRect(QStringLiteral("<")).y());
}

TEST_F(PadScreen, ANarrowWindowScalesTheRowDown) {
    window.resize(400, 300);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pad->isRowLayout());
    const QRect last = pad->keyRect(QStringLiteral("<"));
    EXPECT_LT(last.width(), NumericPad::keySize);
    EXPECT_LE(last.right(), pad->width());
}

TEST_F(PadScreen, AWedgeScanTypedIntoThePadIsAScanNotAQuantity) {
    typeSlowly(QStringLiteral("3"));
    Clock::setNowForTests(now.addMSecs(500)); // the scanner's keys all come within the same instant
    QTest::keyClicks(target(&window), QStringLiteral("8001234567890"));
    QTest::keyClick(target(&window), Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("3"));
    EXPECT_EQ(confirmations, 0);
    ASSERT_TRUE(processEventsUntil([&] { return !scanned.isEmpty(); }));
    processEventsFor(30ms);
    EXPECT_EQ(scanned, QStringList{QStringLiteral("8001234567890")});
}

TEST_F(PadScreen, AWedgeScanAsTheFirstKeysKeepsThePresetAndTheFirstKeyRule) {
    Clock::setNowForTests(now);
    QTest::keyClicks(target(&window), QStringLiteral("AB-12/9"));
    QTest::keyClick(target(&window), Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    ASSERT_TRUE(processEventsUntil([&] { return scanned == QStringList{QStringLiteral("AB-12/9")}; }));
    typeSlowly(QStringLiteral("4"));
    EXPECT_EQ(value.value(), QStringLiteral("4")) << "the preset still goes with the first key typed";
}

TEST_F(PadScreen, QuickShortRunsAndSlowCodesStayQuantities) {
    Clock::setNowForTests(now);
    QTest::keyClicks(target(&window), QStringLiteral("25"));
    QTest::keyClick(target(&window), Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("25"));
    EXPECT_EQ(confirmations, 1);

    typeSlowly(QStringLiteral("123456"));
    pressSlowly(Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("25123456"));
    EXPECT_EQ(confirmations, 2);
    processEventsFor(30ms);
    EXPECT_TRUE(scanned.isEmpty());
}

TEST_F(PadScreen, ACoveredPadLeavesTheKeysToWhatCoversIt) {
    auto* cover = new QWidget(&window);
    cover->setGeometry(window.rect());
    cover->show();
    cover->raise();
    typeSlowly(QStringLiteral("9"));
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    delete cover;
    typeSlowly(QStringLiteral("9"));
    EXPECT_EQ(value.value(), QStringLiteral("9"));
}
