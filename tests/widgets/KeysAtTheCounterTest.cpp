#include "DialogDriver.h"

#include "core/PrefManager.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/HeldUpAfterKey.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/DialogsCommon.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <iterator>

using namespace std::chrono_literals;

namespace {
// A page that reads codes, with a quantity field and a button, as a counter's screens have.
class KeysAtTheCounter : public ::testing::Test {
protected:
    void SetUp() override {
        host.resize(400, 600);
        auto* column = new QVBoxLayout(&host);
        quantity = new QLineEdit(&host);
        button = new QPushButton(QStringLiteral("ELIMINA"), &host);
        column->addWidget(quantity);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(quantity, &QLineEdit::returnPressed, [this] { ++returns; });
        host.show();
        QApplication::setActiveWindow(&host);
        reading = BarcodeScanRouter::listen(&host, [this](const QString& code) { heard << code; });
        BarcodeScanRouter::setRefusalNotice([this](const QString& text) { told << text; });
    }

    void TearDown() override { BarcodeScanRouter::setRefusalNotice({}); }

    // Until the code is heard, or refused.
    void settled() { processEventsFor(WedgeScanWatch::longestHold + 50ms); }

    QWidget host;
    QLineEdit* quantity = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
    int returns = 0;
    QStringList heard;
    QStringList told;
    BarcodeScanRouter::Subscription reading;
};

const QString codes[] = {QStringLiteral("8012345000289"), QStringLiteral("AB 12345"),
                         QStringLiteral("LOT.2024")};
} // namespace

// A person types a quantity, confirms, moves on, and scans the next article at once.
TEST_F(KeysAtTheCounter, AScanRightAfterAPersonsKeyIsReadWholeAndTheKeyStaysThePersons) {
    enum class Key { Digit, QuickWord, Return, Tab, Backspace };
    int round = 0;
    for (const Key key : {Key::Digit, Key::QuickWord, Key::Return, Key::Tab, Key::Backspace}) {
        for (const auto after : {20ms, 150ms, 200ms, 300ms}) {
            // A USB scanner's paces, and a Bluetooth one's where a quick person's lies too.
            for (const auto pace : {5ms, 20ms, 50ms}) {
                const QString code = codes[round++ % std::size(codes)];
                SCOPED_TRACE(testing::Message()
                             << "key " << int(key) << ", then " << code.toStdString() << " " << after.count()
                             << " ms later at " << pace.count() << " ms a key");
                quantity->setText(QStringLiteral("1"));
                quantity->setFocus();
                heard.clear();
                clicks = returns = 0;
                settled();
                QString expected = QStringLiteral("1");
                switch (key) {
                case Key::Digit:
                    UserDriver::type(QStringLiteral("4"));
                    expected = QStringLiteral("14");
                    break;
                case Key::QuickWord:
                    UserDriver::type(QStringLiteral("ok,"), 100ms);
                    expected = QStringLiteral("1ok,");
                    break;
                case Key::Return:
                    UserDriver::type(QStringLiteral("\r"));
                    break;
                case Key::Tab:
                    UserDriver::type(QStringLiteral("\t"));
                    break;
                case Key::Backspace:
                    UserDriver::type(QStringLiteral("\b"));
                    expected.clear();
                    break;
                }
                UserDriver::scan(code, pace, UserDriver::Terminator::Return, after);
                settled();
                EXPECT_EQ(heard, QStringList{code});
                EXPECT_EQ(quantity->text(), expected);
                EXPECT_EQ(returns, key == Key::Return ? 1 : 0);
                EXPECT_EQ(clicks, 0) << "a key of the scan pressed the button";
            }
        }
    }
}

TEST_F(KeysAtTheCounter, ACodeSentInBurstsIsReadWholeAndPressesNothing) {
    for (const bool onTheButton : {true, false}) {
        for (const QString code : {" 1234", "8001234567890", "AB 12345"}) {
            SCOPED_TRACE(testing::Message()
                         << (onTheButton ? "button" : "field") << ", \"" << code.toStdString() << "\"");
            quantity->setText(QStringLiteral("3"));
            (onTheButton ? static_cast<QWidget*>(button) : quantity)->setFocus();
            heard.clear();
            clicks = 0;
            UserDriver::scanInBursts(code);
            settled();
            EXPECT_EQ(heard, QStringList{code});
            EXPECT_EQ(clicks, 0) << "a blank of the code pressed the button";
            EXPECT_EQ(quantity->text(), QStringLiteral("3"));
        }
    }
}

TEST_F(KeysAtTheCounter, AScanIsOneCodeWhileTheApplicationIsHeldUpAnywhereInIt) {
    for (const bool onTheButton : {true, false}) {
        for (const QString code : {" LOT.2024", "AB 12345"}) {
            for (const int key : {0, int(code.size() / 2), int(code.size() - 1)}) {
                for (const auto stall : {140ms, 150ms, 160ms, 170ms, 200ms, 300ms}) {
                    SCOPED_TRACE(testing::Message()
                                 << (onTheButton ? "button" : "field") << ", \"" << code.toStdString()
                                 << "\" held up " << stall.count() << " ms after key " << key);
                    quantity->setText(QStringLiteral("3"));
                    (onTheButton ? static_cast<QWidget*>(button) : quantity)->setFocus();
                    heard.clear();
                    clicks = 0;
                    {
                        HeldUpAfterKey heldUp(key, stall);
                        UserDriver::scan(code, 6ms);
                    }
                    settled();
                    EXPECT_EQ(heard, QStringList{code});
                    EXPECT_EQ(clicks, 0);
                    EXPECT_EQ(quantity->text(), QStringLiteral("3"));
                }
            }
        }
    }
}

TEST_F(KeysAtTheCounter, AKeyHeldWhileItsRunIsJudgedGoesWhereTheFocusHasMovedSince) {
    // A choice that closes and hands the keyboard to the quantity.
    QObject::connect(button, &QPushButton::clicked, quantity, [this] { quantity->setFocus(); });
    button->setFocus();
    // The 5 comes right after the Space is let go (a person holds a key 90 ms), before the Space's run is
    // judged.
    UserDriver::type(QStringLiteral(" 5"), 100ms);
    settled();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(quantity->text(), QStringLiteral("5"));
    EXPECT_FALSE(button->isDown()) << "the Space's release went where its press did";
}

TEST_F(KeysAtTheCounter, AKeyHeldForAControlThatAQuestionCoveredSinceIsNotGiven) {
    button->setFocus();
    std::shared_ptr<Outcome<bool>> answer;
    QTimer::singleShot(40ms, &host,
                       [&] { answer = launch(confirmDialog(&host, QStringLiteral("Procedere?"))); });
    RecordedSounds sounds;
    UserDriver::type(QStringLiteral(" "));
    settled();
    ASSERT_TRUE(answer);
    EXPECT_EQ(clicks, 0) << "the covered button was pressed";
    EXPECT_EQ(sounds.errors(), 1) << "the key was dropped without a word";
    EXPECT_FALSE(answer->done) << "the question was answered by a key meant for the page";
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return answer->done; }));
}

TEST_F(KeysAtTheCounter, AKeyWhoseWidgetAHeldKeyClosedGoesWhereTheFocusIsNow) {
    enum class Closing { Deleted, Hidden, DeletedLater };
    for (const Closing closing : {Closing::Deleted, Closing::Hidden, Closing::DeletedLater}) {
        for (const auto later : {101ms, 120ms, 150ms}) {
            SCOPED_TRACE(testing::Message() << "closing " << int(closing) << ", the 5 " << later.count()
                                            << " ms after the Space");
            quantity->clear();
            auto* panel = new QWidget(&host);
            host.layout()->addWidget(panel);
            auto* choice = new QPushButton(QStringLiteral("Scegli"), panel);
            QPointer<QWidget> open(panel);
            QObject::connect(choice, &QPushButton::clicked, &host, [this, open, closing] {
                quantity->setFocus();
                if (closing == Closing::Deleted)
                    delete open.data();
                else if (closing == Closing::Hidden)
                    open->hide();
                else
                    open->deleteLater();
            });
            choice->setFocus();
            RecordedSounds sounds;
            UserDriver::type(QStringLiteral(" "));
            // Later than a scanner's keys, before the silence: this key judges the Space, which closes its
            // widget.
            UserDriver::type(QStringLiteral("5"), later);
            settled();
            EXPECT_TRUE(open.isNull() || open->isHidden());
            EXPECT_EQ(quantity->text(), QStringLiteral("5"));
            EXPECT_EQ(sounds.errors(), 0);
            delete open.data();
        }
    }
}

// A key held while its run is judged goes to the control it was typed on, whatever took the focus
// meanwhile (a list of results that shows, a page drawn again); only when that control is gone, hidden or
// covered does it go where the focus is.
TEST_F(KeysAtTheCounter, AKeyHeldWhileTheApplicationMovesTheFocusGoesToTheControlItWasTypedOn) {
    for (const bool buttonHides : {false, true}) {
        SCOPED_TRACE(buttonHides ? "the button hides meanwhile" : "the button stays");
        auto* list = new QListWidget(&host);
        list->addItems({QStringLiteral("Viti"), QStringLiteral("Bulloni"), QStringLiteral("Dadi")});
        list->hide();
        host.layout()->addWidget(list);
        button->show();
        button->setFocus();
        clicks = 0;
        // The list shows and takes the keyboard, as a list of results does once they are loaded.
        QTimer::singleShot(40ms, list, [this, list, buttonHides] {
            list->show();
            list->setFocus();
            if (buttonHides)
                button->hide();
        });
        RecordedSounds sounds;
        UserDriver::type(buttonHides ? QStringLiteral("b") : QStringLiteral(" "));
        settled();
        ASSERT_TRUE(list->hasFocus());
        EXPECT_EQ(clicks, buttonHides ? 0 : 1);
        // The list's first row is current once it has the keyboard; only a key given to it moves on.
        EXPECT_EQ(list->currentItem() ? list->currentItem()->text() : QString(),
                  buttonHides ? QStringLiteral("Bulloni") : QStringLiteral("Viti"));
        EXPECT_EQ(sounds.errors(), 0);
        delete list;
    }
}

// A few even keys at a quick person's pace: let go at once, as a scanner lets its keys go, they are a code,
// whether or not the device has met a slow scanner; held as a person holds them, they are typing; tapped,
// so that their releases tell nothing and neither do their moments, nothing of them acts and the person is
// told.
TEST_F(KeysAtTheCounter, AFewQuickKeysAreACodeWhenLetGoAsAScannersAndTypingWhenAPersonsOwn) {
    PrefManager::initialize();
    const struct {
        const char* name;
        QString keys;
        std::chrono::milliseconds perKey;
        bool onTheButton;
    } runs[] = {{"100 and Return into the quantity", "100", 50ms, false},
                {"100 and Return at 60 ms", "100", 60ms, false},
                {"125 and Return at 70 ms", "125", 70ms, false},
                {"a short code with a blank on the button", "A 1", 60ms, true}};
    enum class Keys { Typed, Tapped, Sent };
    for (const bool known : {false, true}) {
        if (known)
            PrefManager::changeSlowScannerInUse();
        // The scanner's last: its code at a quick person's pace teaches the device that a slow scanner is in
        // use.
        for (const Keys keys : {Keys::Typed, Keys::Tapped, Keys::Sent}) {
            for (const auto& run : runs) {
                SCOPED_TRACE(testing::Message() << run.name << ", keys " << int(keys)
                                                << (known ? ", a slow scanner known" : ""));
                quantity->setText(QStringLiteral("3"));
                (run.onTheButton ? static_cast<QWidget*>(button) : quantity)->setFocus();
                heard.clear();
                told.clear();
                returns = clicks = 0;
                RecordedSounds sounds;
                if (keys == Keys::Sent)
                    UserDriver::scan(run.keys, run.perKey, UserDriver::Terminator::Return, 500ms);
                else if (keys == Keys::Typed)
                    UserDriver::type(run.keys + "\r", run.perKey);
                else
                    UserDriver::tap(run.keys + "\r", run.perKey);
                settled();
                const bool refused = keys == Keys::Tapped;
                if (keys == Keys::Sent || refused) {
                    EXPECT_EQ(heard, keys == Keys::Sent ? QStringList{run.keys} : QStringList{});
                    EXPECT_EQ(quantity->text(), QStringLiteral("3"));
                    EXPECT_EQ(returns, 0) << "the run's Return confirmed";
                    EXPECT_EQ(clicks, 0) << "the run's blank pressed the button";
                    EXPECT_EQ(told, refused ? QStringList{WedgeScanWatch::doubtText} : QStringList{});
                    EXPECT_EQ(sounds.errors(), refused ? 1 : 0);
                } else {
                    EXPECT_TRUE(heard.isEmpty());
                    EXPECT_EQ(quantity->text(), run.onTheButton ? QStringLiteral("3") : "3" + run.keys);
                    EXPECT_EQ(returns, run.onTheButton ? 0 : 1);
                    // On the button its blank and the Return each press it.
                    EXPECT_EQ(clicks, run.onTheButton ? 2 : 0);
                    EXPECT_TRUE(told.isEmpty());
                }
            }
        }
    }
}

// A code at a quick person's pace whose keys were let go as a scanner's tells the device that a slow
// scanner is in use; it keeps knowing it in its preferences. A person's entry at that pace teaches nothing.
TEST_F(KeysAtTheCounter, ASlowScannersCodeIsKeptInTheDevicesPreferences) {
    PrefManager::initialize();
    quantity->setFocus();
    UserDriver::type(QStringLiteral("8012345000289\r"), 55ms);
    settled();
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_FALSE(PrefManager::slowScannerInUse()) << "a person's keys taught a slow scanner";

    UserDriver::scan(QStringLiteral("12345"), 55ms);
    settled();
    EXPECT_EQ(heard, QStringList{"12345"});
    PrefManager::resetForTests();
    PrefManager::initialize();
    EXPECT_TRUE(PrefManager::slowScannerInUse());
}

// Where nothing reads codes, a run read as a code by its timing alone is refused saying to type more
// slowly, in case a person typed it; a scanner's code, told by its releases, is refused without; a
// person's quick entry, each key still down when the next comes, stays as typed.
TEST_F(KeysAtTheCounter, AQuickEntryTakenForACodeWhereNoneIsReadSaysToTypeMoreSlowly) {
    reading.cancel();
    quantity->setText(QStringLiteral("3"));
    quantity->setFocus();
    RecordedSounds sounds;
    UserDriver::tap(QStringLiteral("12500000\r"), 60ms);
    settled();
    EXPECT_EQ(quantity->text(), QStringLiteral("3"));
    EXPECT_EQ(returns, 0);
    EXPECT_EQ(told, QStringList{WedgeScanWatch::typedScanText});
    EXPECT_EQ(sounds.errors(), 1);

    told.clear();
    UserDriver::scan(QStringLiteral("80012345"), 60ms);
    settled();
    EXPECT_EQ(told, QStringList{BarcodeScanRouter::refusalText}) << "a scanner's keys are no person's";

    told.clear();
    UserDriver::type(QStringLiteral("1250,7589\r"), 60ms);
    settled();
    EXPECT_EQ(quantity->text(), QStringLiteral("31250,7589"));
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(KeysAtTheCounter, AReturnLaterThanTheKeyGapAfterACodeEndedByAnAtIsThePersons) {
    quantity->setFocus();
    UserDriver::scan(QStringLiteral("8001"), 5ms, UserDriver::Terminator::At);
    UserDriver::press(Qt::Key_Return, Qt::NoModifier, 120ms);
    settled();
    EXPECT_EQ(heard, QStringList{"8001"});
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(quantity->text().isEmpty());
}
