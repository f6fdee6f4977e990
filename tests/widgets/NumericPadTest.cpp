/*
 * Checks a numeric pad that edits a shared text from taps, direct calls and keyboard keys, and
 * that must tell a person's typing from a barcode scanner's. Typed keys change the value and
 * Return runs the confirmation callback; a scan must leave both alone and reach the screen's scan
 * listener as one code. The fixture records the three results, value, confirmations and codes
 * heard, so a key that strays from one path to another shows up. Timing is part of the input: the
 * pauses between keys decide what a run is taken for.
 */
#include "widgets/NumericPad.h"

#include "core/TextNotifier.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A screen that listens for scans and holds a pad over a preset quantity; keys come from the keyboard.
class PadScreen : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(420, 700);
        auto* layout = new QVBoxLayout(&window);
        // The pad writes into the fixture's own text, so tests read the result there. Adding it to
        // the layout makes the window its parent and owner, so it is not deleted by hand.
        pad = new NumericPad(&value, [this] { ++confirmations; });
        layout->addWidget(pad);
        scans = BarcodeScanRouter::listen(&window, [this](const QString& code) { scanned << code; });
        window.show();
        window.activateWindow();
        // activateWindow only asks the window system; this makes Qt itself treat the window as
        // active, so that keyboard input has a target.
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }

    // Clicks the middle of the key's rectangle in the present layout, so the pad finds the key by
    // position as with a finger.
    void tap(const QString& key) { QTest::mouseClick(pad, Qt::LeftButton, {}, pad->keyRect(key).center()); }
    // A code may be delivered after its last key, so events run for a moment first. The list keeps
    // growing: a test that wants only the newest code clears it beforehand.
    QStringList scansDelivered() {
        processEventsFor(30ms);
        return scanned;
    }

    QWidget window;
    // A preset quantity, which the first digit replaces instead of extending.
    TextNotifier value{QStringLiteral("12")};
    NumericPad* pad = nullptr;
    int confirmations = 0;
    QStringList scanned;
    BarcodeScanRouter::Subscription scans;
};
} // namespace

// On a preset the first key starts afresh: 5 turns "12" into "5", a comma gives "0,", and a delete
// empties it whole. After that, keys add or remove one character. A lone zero gives way to the
// next digit, so 0, 0, 7 ends as "7", while the zero in "105" stays.
TEST_F(PadScreen, KeysFollowTheFirstKeyAndCommaRules) {
    const struct {
        QString preset;
        QStringList keys;
        QStringList values; // after each key
    } cases[] = {
        {"12", {"5", "3", ",", ",", "7", "<"}, {"5", "53", "53,", "53,", "53,7", "53,"}},
        {"12", {"<"}, {""}},
        {"12", {","}, {"0,"}},
        {"12", {"A", "5"}, {"12", "5"}}, // a refused key leaves the preset, and the first key rule
        {"", {",", "5"}, {"0,", "0,5"}},
        {"0", {"5"}, {"5"}},
        {"00", {"5"}, {"5"}},
        {"", {"0", "0", "7"}, {"0", "0", "7"}},
        {"", {"1", "0", "5"}, {"1", "10", "105"}},
        {"", {"<", "<"}, {"", ""}},
    };
    for (const auto& c : cases) {
        TextNotifier shared(c.preset);
        // Whether the first key is still to come is remembered by the pad, so each case needs a
        // new one.
        NumericPad fresh(&shared, {});
        for (int i = 0; i < c.keys.size(); ++i) {
            fresh.addChar(c.keys[i]);
            EXPECT_EQ(shared.value(), c.values[i]) << c.preset.toStdString() << " key " << i;
        }
    }
}

// The result says whether the pad keeps the key, not whether the value changed: "x" is kept though
// it is no part of a number, while a second comma is passed on.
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

// No test step gives the pad the focus. The letter, the arrow and the Space must neither edit the
// value nor confirm it.
TEST_F(PadScreen, HardwareKeysTypeDigitsPointAsCommaAndDeleteWhereverTheFocusIs) {
    UserDriver::type(QStringLiteral("4.25"));
    EXPECT_EQ(value.value(), QStringLiteral("4,25"));
    UserDriver::press(Qt::Key_Backspace);
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    UserDriver::type(QStringLiteral("q"));
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    UserDriver::press(Qt::Key_Left);
    UserDriver::press(Qt::Key_Space);
    EXPECT_EQ(value.value(), QStringLiteral("4,2"));
    EXPECT_EQ(confirmations, 0);
}

TEST_F(PadScreen, AKeyTheValueCannotTakeLeavesItAsItWasWithTheErrorSound) {
    RecordedSounds sounds;
    for (const QString key : {"-", "a"}) {
        UserDriver::type(key);
        EXPECT_EQ(value.value(), QStringLiteral("12")) << key.toStdString();
    }
    // The sounds follow later than the keys, so they are waited for. The count runs on through the
    // test: two here, a third for the second comma, a fourth for the "x".
    EXPECT_TRUE(processEventsUntil([&] { return sounds.errors() == 2; }, 1s)) << "one sound a refused key";
    UserDriver::type(QStringLiteral("5,,"), 300ms);
    EXPECT_EQ(value.value(), QStringLiteral("5,"));
    // The second comma, which the pad does not take, goes on to the window once the run is judged.
    EXPECT_TRUE(processEventsUntil([&] { return sounds.errors() == 3; }, 1s));
    UserDriver::type(QStringLiteral("x"));
    // No wait comes between this Return and the checks, so the sound for the "x" must have been
    // played by the time the confirmation is counted.
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(sounds.errors(), 4) << "Enter tells the refusal before it confirms";
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(value.value(), QStringLiteral("5,"));
}

TEST_F(PadScreen, EnterConfirmsOncePerPressAndKeepsTheValue) {
    UserDriver::type(QStringLiteral("8"));
    UserDriver::press(Qt::Key_Return);
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(value.value(), QStringLiteral("8"));
}

TEST_F(PadScreen, KeyReleasesAndAutoRepeatsAreNotHandled) {
    UserDriver::type(QStringLiteral("5"));
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    // The last argument marks the press as an auto-repeat. Were it handled, the value would be
    // "55".
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(focused, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(focused, &release);
    EXPECT_EQ(value.value(), QStringLiteral("5"));
}

// A key held down acts once, however the platform sends its repeats: presses marked as repeats, or a
// release and a press in the same millisecond, marked or not. The repeats type nothing, are no scan and
// are no refused key.
TEST_F(PadScreen, AHeldDigitOrBackspaceActsOnceHoweverThePlatformSendsItsRepeats) {
    RecordedSounds sounds;
    const std::pair<const char*, UserDriver::Repeats> platforms[] = {
        {"presses marked as repeats", UserDriver::Repeats::FlaggedPresses},
        {"release-press pairs marked", UserDriver::Repeats::FlaggedPairs},
        {"release-press pairs unmarked", UserDriver::Repeats::UnflaggedPairs},
    };
    for (const auto& [name, repeats] : platforms) {
        SCOPED_TRACE(name);
        value.setValue(QString());
        UserDriver::type(QStringLiteral("1"), 300ms);
        // The 0 held for 800 ms must add a single zero; a repeat that acted would make it "100" or
        // longer.
        UserDriver::hold(Qt::Key_0, 800ms, repeats);
        EXPECT_EQ(value.value(), QStringLiteral("10"));

        // The pad is past its first key by now, and setting the value does not bring that rule
        // back: Backspace takes only the 3 instead of emptying the text.
        value.setValue(QStringLiteral("123"));
        UserDriver::hold(Qt::Key_Backspace, 800ms, repeats, 300ms);
        EXPECT_EQ(value.value(), QStringLiteral("12"));

        // Repeats come fast and evenly, much as a scanner's keys do, so the test also makes sure
        // that they were not gathered into a code.
        EXPECT_TRUE(scansDelivered().isEmpty()) << scanned.join(' ').toStdString();
        EXPECT_EQ(sounds.errors(), 0);
        scanned.clear();
    }
}

// The width is ample in both cases, so the height alone decides: 400 still gives the row, 401 the
// grid. In the grid 7 stands above 4 and 1 above 0, with the comma and the delete key on one line.
TEST_F(PadScreen, AWindowUpTo400HighShowsOneRowAndAHigherOneTheGrid) {
    window.resize(1200, 400);
    // Lets the layout give the pad its new size before the key rectangles are read.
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

// The delete key is the last of the row, so if it ends within the pad the whole row fits.
TEST_F(PadScreen, ANarrowWindowScalesTheRowDown) {
    window.resize(400, 300);
    QCoreApplication::processEvents();
    ASSERT_TRUE(pad->isRowLayout());
    const QRect last = pad->keyRect(QStringLiteral("<"));
    EXPECT_LT(last.width(), NumericPad::keySize);
    EXPECT_LE(last.right(), pad->width());
}

TEST_F(PadScreen, ACodeAtAnyScannersSpeedIsAScanNotAQuantity) {
    // From a USB scanner's few milliseconds between keys to a slow Bluetooth one's 70 ms: the scanner lets
    // each key go at once, which no person does.
    const std::chrono::milliseconds speeds[] = {5ms, 20ms, 40ms, 60ms, 70ms};
    // Several of these would pass for quantities, wholly or in part: digits only, digits with a
    // point, digits with blanks. The content alone must not decide.
    const QString codes[] = {QStringLiteral("A7-"),           QStringLiteral("80012345"),
                             QStringLiteral("8000000000001"), QStringLiteral("8001234567.89"),
                             QStringLiteral("123 456 789"),   QStringLiteral("A+B_C#1")};
    // Uses up the preset first, so that a digit leaking from a scan would be appended and seen, as
    // in "38".
    UserDriver::type(QStringLiteral("3"));
    for (const auto speed : speeds) {
        for (const QString& code : codes) {
            SCOPED_TRACE(testing::Message() << code.toStdString() << " at " << speed.count() << " ms a key");
            scanned.clear();
            UserDriver::scan(code, speed);
            // Read before any further events are run, so the value must be right as soon as the
            // scan ends and not only after a later correction.
            EXPECT_EQ(value.value(), QStringLiteral("3"));
            EXPECT_EQ(confirmations, 0) << "the scanner's Return confirms nothing";
            EXPECT_EQ(scansDelivered(), QStringList{code});
        }
    }
}

TEST_F(PadScreen, EveryEndKeyOfTheScannerEndsAScanAndConfirmsNothing) {
    const UserDriver::Terminator ends[] = {UserDriver::Terminator::At, UserDriver::Terminator::LineFeed,
                                           UserDriver::Terminator::ReturnLineFeed,
                                           UserDriver::Terminator::ReturnReturn};
    QStringList codes;
    for (const auto end : ends) {
        for (const auto speed : {5ms, 60ms}) {
            // The running number makes the codes differ, from ...00 to ...07 for four end keys at
            // two speeds. One comparison at the end then shows a code lost, doubled, split or out
            // of order.
            codes << QStringLiteral("80012345678%1").arg(codes.size(), 2, 10, QLatin1Char('0'));
            UserDriver::scan(codes.last(), speed, end);
        }
    }
    EXPECT_EQ(scansDelivered(), codes);
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    EXPECT_EQ(confirmations, 0) << "a second end key right after a scan is the scan's, not a person's Return";
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(confirmations, 1) << "a person's Return after a pause";
}

// The code holds digits that would replace the preset if they were typed. Afterwards a 4 gives "4"
// and not "124", so the scan did not count as the pad's first key.
TEST_F(PadScreen, AScanAsTheFirstKeysKeepsThePresetAndTheFirstKeyRule) {
    UserDriver::scan(QStringLiteral("AB-12/9"), 20ms);
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    EXPECT_EQ(scansDelivered(), QStringList{QStringLiteral("AB-12/9")});
    UserDriver::type(QStringLiteral("4"));
    EXPECT_EQ(value.value(), QStringLiteral("4")) << "the preset still goes with the first key typed";
}

TEST_F(PadScreen, APersonsQuantityAndEnterAreConfirmedAtAnyPersonsPace) {
    const struct {
        QString typed;
        Qt::Key enter;
        Qt::KeyboardModifiers modifiers;
    } quantities[] = {{"125", Qt::Key_Return, Qt::NoModifier}, {"12,5", Qt::Key_Enter, Qt::KeypadModifier}};
    int confirmed = 0;
    for (const auto pace : {80ms, 100ms, 120ms}) {
        for (const auto& q : quantities) {
            SCOPED_TRACE(testing::Message()
                         << q.typed.toStdString() << " at " << pace.count() << " ms a key");
            // Sets the round apart from the Return of the one before, so that their keys are not
            // judged as one run.
            processEventsFor(300ms);
            // Four deletes clear the longest quantity, "12,5"; on a text already empty they change
            // nothing.
            tap(QStringLiteral("<"));
            tap(QStringLiteral("<"));
            tap(QStringLiteral("<"));
            tap(QStringLiteral("<"));
            UserDriver::type(q.typed, pace);
            // Enter follows at the same pace as the digits, so the run is as even as a scanner's
            // and still has to confirm.
            UserDriver::press(q.enter, q.modifiers, pace);
            EXPECT_EQ(value.value(), q.typed);
            EXPECT_EQ(confirmations, ++confirmed);
        }
    }
    EXPECT_TRUE(scansDelivered().isEmpty());
}

TEST_F(PadScreen, WhatAPersonTypesStaysTheQuantity) {
    // Two quick keys and Return: a quantity, not a code.
    UserDriver::type(QStringLiteral("25"), 20ms);
    UserDriver::press(Qt::Key_Return, Qt::NoModifier, 20ms);
    EXPECT_EQ(value.value(), QStringLiteral("25"));
    EXPECT_EQ(confirmations, 1);
    // Keys slower than any scanner.
    UserDriver::type(QStringLiteral("123"), 110ms);
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("25123"));
    EXPECT_EQ(confirmations, 2);
    // Quick keys that no terminator ends, confirmed later by hand.
    UserDriver::type(QStringLiteral("4567"), 20ms);
    // The pause parts the Return from the four quick digits, so it does not end their run as a
    // scanner's would. The digits extend "25123" because confirming does not make the pad start
    // afresh.
    processEventsFor(300ms);
    UserDriver::press(Qt::Key_Return);
    EXPECT_EQ(value.value(), QStringLiteral("251234567"));
    EXPECT_EQ(confirmations, 3);
    EXPECT_TRUE(scansDelivered().isEmpty());
}

TEST_F(PadScreen, ACoveredPadLeavesTheKeysToWhatCoversIt) {
    auto* cover = new QWidget(&window);
    cover->setGeometry(window.rect());
    cover->show();
    cover->raise();
    UserDriver::type(QStringLiteral("9"));
    // Waits past the longest time a key can be held back; an earlier check could pass merely
    // because the 9 was still undecided.
    processEventsFor(WedgeScanWatch::longestHold + 50ms);
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    delete cover;
    UserDriver::type(QStringLiteral("9"));
    // The 9 replaces the preset, so the one typed under the cover did not use up the first key
    // either.
    EXPECT_EQ(value.value(), QStringLiteral("9"));
}

namespace {
// Counts the Escape presses that reach the widget it watches.
class EscapeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ++count;
        // Counts without consuming, so that the event goes on to the window as if nobody watched.
        return false;
    }
};
} // namespace

TEST_F(PadScreen, EscapeIsThePagesKeyAndLeavesTheValueAlone) {
    EscapeCounter reached;
    window.installEventFilter(&reached);
    // Pressed twice, so that the pad is seen to let Escape through again after the first time.
    UserDriver::press(Qt::Key_Escape);
    UserDriver::press(Qt::Key_Escape);
    EXPECT_EQ(reached.count, 2) << "the page takes Escape to leave";
    EXPECT_EQ(value.value(), QStringLiteral("12"));
    UserDriver::type(QStringLiteral("4"));
    EXPECT_EQ(value.value(), QStringLiteral("4")) << "the preset still goes with the first key typed";
    EXPECT_EQ(confirmations, 0);
}
