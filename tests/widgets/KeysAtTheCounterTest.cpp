#include "DialogDriver.h"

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
    }

    // Until the code is heard, or refused.
    void settled() { processEventsFor(WedgeScanWatch::longestHold + 50ms); }

    QWidget host;
    QLineEdit* quantity = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
    int returns = 0;
    QStringList heard;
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
            for (const auto pace : {5ms, 20ms}) {
                // A digit 20 ms before a code at 20 ms a key is the code's first: nothing tells them apart.
                if ((key == Key::Digit || key == Key::QuickWord) && after <= pace)
                    continue;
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
    UserDriver::type(QStringLiteral(" 5"), 80ms);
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
    UserDriver::type(QStringLiteral(" "));
    settled();
    ASSERT_TRUE(answer);
    EXPECT_EQ(clicks, 0) << "the covered button was pressed";
    EXPECT_FALSE(answer->done) << "the question was answered by a key meant for the page";
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(processEventsUntil([&] { return answer->done; }));
}

TEST_F(KeysAtTheCounter, AKeyWhoseWidgetAHeldKeyClosedGoesWhereTheFocusIsNow) {
    auto* panel = new QWidget(&host);
    host.layout()->addWidget(panel);
    auto* choice = new QPushButton(QStringLiteral("Scegli"), panel);
    QPointer<QWidget> closing(panel);
    QObject::connect(choice, &QPushButton::clicked, &host, [this, closing] {
        quantity->setFocus();
        delete closing.data();
    });
    choice->setFocus();
    UserDriver::type(QStringLiteral(" "));
    // Later than a scanner's keys, before the silence: this key judges the Space, which closes its widget.
    UserDriver::type(QStringLiteral("7"), 120ms);
    settled();
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(quantity->text(), QStringLiteral("7"));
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
