/*
 * Checks the number and date dialogs at two levels. Plain tests call the static conversions
 * between text and value, and the typed-key filter, with no dialog open; the fixture's tests open
 * real dialogs over a host widget. There a test launches a dialog and keeps its shared outcome,
 * waits until the dialog is visible, sends keys or clicks, and reads the value only once the
 * outcome is done. A refused confirmation leaves the same dialog open, so several tests go on
 * typing into it after the error text shows.
 */
#include "DialogDriver.h"

#include "core/NumericTextFormatter.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/DateDialog.h"
#include "widgets/DialogsCommon.h"
#include "widgets/NumberDialog.h"
#include "widgets/TextInputFilter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace std::chrono_literals;

namespace {
class NumberDateDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(400, 700);
        host->show();
    }

    // Runs the event loop until a dialog of type D is visible; the condition stores the pointer
    // and tests it in one go. It returns null when the wait ends without one, and the extra round
    // of events lets the selection and focus settle before a test types.
    template <typename D> D* shown() {
        D* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<D>()) != nullptr; });
        QCoreApplication::processEvents(); // what the dialog queued on show
        return dialog;
    }

    // Gives back whether the wait succeeded, so that callers can assert on it before they read the
    // outcome's value.
    template <typename T> bool finished(const std::shared_ptr<Outcome<T>>& outcome) {
        return processEventsUntil([&] { return outcome->done; });
    }

    std::unique_ptr<QWidget> host;
};

// Takes the base class, so that number and date dialogs can both be passed.
QLineEdit* edit(FieldDialog* dialog) {
    return dialog->field()->lineEdit();
}
} // namespace

// With no decimals the value is cut towards zero, not rounded: 3.9 gives "3" and -2.7 gives "-2".
// A value cut to nothing loses its sign too, so -0.3 gives "0". With decimals, trailing zeros are
// left out: 4 gives "4", not "4,00".
TEST(NumberDialogText, InitialText) {
    const struct {
        int decimals;
        double value;
        QString text;
    } cases[] = {{0, 3.9, "3"},   {2, 3.9, "3,9"}, {2, 4, "4"},    {2, 0, "0"},       {0, -2.7, "-2"},
                 {3, 1.5, "1,5"}, {0, 5.0, "5"},   {0, -0.3, "0"}, {2, 0.25, "0,25"}, {2, 1234.5, "1234,5"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberDialog::initialText(c.decimals, c.value), c.text) << c.decimals << " " << c.value;
}

// Empty text counts as zero and a trailing comma is tolerated, but a comma with no digit, a second
// comma or an exponent gives no value.
TEST(NumberDialogText, ReadValue) {
    EXPECT_EQ(NumberDialog::readValue(""), 0.0);
    EXPECT_EQ(NumberDialog::readValue("1,25"), 1.25);
    EXPECT_EQ(NumberDialog::readValue("5,"), 5.0);
    EXPECT_EQ(NumberDialog::readValue("-3"), -3.0);
    EXPECT_EQ(NumberDialog::readValue(","), std::nullopt);
    EXPECT_EQ(NumberDialog::readValue("1,2,3"), std::nullopt);
    EXPECT_EQ(NumberDialog::readValue("1e5"), std::nullopt);
    // 401 nines lie beyond the largest double, about 1.8e308, and would convert to infinity; the
    // 320 nines below do the same with a minus and a decimal.
    EXPECT_EQ(NumberDialog::readValue(QString(401, '9')), std::nullopt) << "infinity is no value";
    EXPECT_EQ(NumberDialog::readValue("-" + QString(320, '9') + ",5"), std::nullopt);
    // Twenty digits are too many for a 64-bit integer but fine for a double, which is rounded just
    // as the literal is. The integer reader below refuses the same text.
    EXPECT_EQ(NumberDialog::readValue("12345678901234567890"), 12345678901234567890.0);
}

// Both ends of the 64-bit range are read exactly, and one past the maximum gives no value instead
// of wrapping or being rounded through a double. A leading plus is taken, a leading blank is not.
TEST(NumberDialogText, ReadIntegerWithinTheRangeOfAStoredInteger) {
    const struct {
        QString text;
        std::optional<qint64> value;
    } cases[] = {
        {"", 0},
        {"42", 42},
        {"-7", -7},
        {"+8", 8},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"12345678901234567890", std::nullopt},
        {QString(401, '9'), std::nullopt},
        {"1,5", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
    };
    // The message keeps 30 characters, so that a failure on the 401 digits stays readable.
    for (const auto& c : cases)
        EXPECT_EQ(NumberDialog::readInteger(c.text), c.value) << c.text.left(30).toStdString();
}

// Surplus days and months carry over. February 2024 has 29 days, so its 31st is 2 March; month 13
// of 2024 is January 2025; day 0 of March is the last of February; month 0 is the December before.
// A two-digit year falls in 20YY, while a three-digit one gives no date.
TEST(DateDialogText, ReadDateRollsOverOutOfRangeDaysAndMonths) {
    const struct {
        QString text;
        std::optional<QDate> date;
    } cases[] = {
        {"01/02/2024", QDate(2024, 2, 1)},
        {"01/02/20", QDate(2020, 2, 1)},
        {"01/02/19", QDate(2019, 2, 1)},
        {"31/02/2024", QDate(2024, 3, 2)},
        {"05/13/2024", QDate(2025, 1, 5)},
        {"39/01/2024", QDate(2024, 2, 8)},
        {"00/03/2024", QDate(2024, 2, 29)},
        {"01/00/2024", QDate(2023, 12, 1)},
        {"", std::nullopt},
        {"01/02/202", std::nullopt},
        {"01/0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDialog::readDate(c.text), c.date) << c.text.toStdString();
}

// The rule works key by key, so a refused key drops out and the next ones still count: with no
// decimals "5,0" loses its comma and becomes "50". With two decimals the 5 of "12,345" is the
// third and is refused.
TEST(TextInputFilter, NumericRuleOnTypedKeys) {
    const struct {
        int decimals;
        QString keys, shown;
    } cases[] = {
        {2, "12.34", "12,34"}, {2, "12,345", "12,34"}, {2, "1a2", "12"}, {0, "5,0", "50"},
        {0, "5.", "5"},        {2, ",5", ",5"},        {1, "-", ""},     {2, "7,", "7,"},
    };
    for (const auto& c : cases) {
        QLineEdit field;
        TextInputFilter::install(&field, NumericTextFormatter(c.decimals));
        QTest::keyClicks(&field, c.keys);
        EXPECT_EQ(field.text(), c.shown) << c.decimals << " " << c.keys.toStdString();
    }
}

// The cursor stands between the 2 and the comma. If the refused X moved it, the 5 would land
// elsewhere than in "125,34". The three Backspaces then take 5, 2 and 1, and the filter accepts
// the ",34" that is left.
TEST(TextInputFilter, RefusedEditLeavesTextAndCursorAsTheyWere) {
    QLineEdit field(QStringLiteral("12,34"));
    TextInputFilter::install(&field, NumericTextFormatter(2));
    field.setCursorPosition(2);
    QTest::keyClick(&field, Qt::Key_X);
    EXPECT_EQ(field.text(), QStringLiteral("12,34"));
    EXPECT_EQ(field.cursorPosition(), 2);
    QTest::keyClick(&field, Qt::Key_5);
    EXPECT_EQ(field.text(), QStringLiteral("125,34"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral(",34"));
}

TEST_F(NumberDateDialogs, NumberIsTypedOverTheSelectedInitialValueAndEnterConfirms) {
    auto answer = launch(numberDialog(host.get(), 2, 3.9, QStringLiteral("Quantità")));
    auto* dialog = shown<NumberDialog>();
    EXPECT_EQ(dialog->title(), QStringLiteral("Quantità"));
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral("3,9"));
    EXPECT_EQ(edit(dialog)->selectedText(), QStringLiteral("3,9"));
    EXPECT_EQ(DialogDriver::captions(dialog), (QStringList{"ANNULLA", "OK"}));

    // The initial text is selected, so the first key replaces it; otherwise the field would hold
    // "3,9" and the new digits together.
    DialogDriver::type(dialog, QStringLiteral("1.25"));
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral("1,25"));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, 1.25);
}

TEST_F(NumberDateDialogs, NumberWithoutDecimalsRefusesTheCommaAndReadsTheWholeNumber) {
    auto answer = launch(numberDialog(host.get(), 0, 5.0));
    auto* dialog = shown<NumberDialog>();
    EXPECT_EQ(dialog->title(), QStringLiteral("Digita valore"));
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral("5"));
    // End drops the selection and puts the cursor after the 5, so the comma is tried as an
    // addition and not as a replacement of the whole text.
    DialogDriver::pressKey(dialog, Qt::Key_End);
    DialogDriver::type(dialog, QStringLiteral(","));
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral("5"));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, 5.0);
}

TEST_F(NumberDateDialogs, EmptyNumberIsZeroAndALoneCommaIsRefusedWithAMessage) {
    auto empty = launch(numberDialog(host.get(), 2, 7));
    auto* dialog = shown<NumberDialog>();
    // One Backspace is enough, since the 7 is selected.
    DialogDriver::pressKey(dialog, Qt::Key_Backspace);
    EXPECT_TRUE(edit(dialog)->text().isEmpty());
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(empty));
    EXPECT_EQ(empty->value, 0.0);

    auto comma = launch(numberDialog(host.get(), 2, 0, QStringLiteral(" ")));
    dialog = shown<NumberDialog>();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dialogTitle")), nullptr)
        << "a blank title is not shown";
    DialogDriver::type(dialog, QStringLiteral(","));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    // A fixed wait, because the expected result is that nothing closes: there is no event to wait
    // for.
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_FALSE(comma->done);
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Valore non valido"));
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral(","));
    // The 5 joins the comma that the refusal left in the field, giving ",5" and so 0.5; had the
    // text been cleared or selected again, the answer would be 5.
    DialogDriver::type(dialog, QStringLiteral("5"));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    ASSERT_TRUE(finished(comma));
    EXPECT_EQ(comma->value, 0.5);
}

// Keys typed as a person types them: each refused key leaves the field as it was and sounds the error
// once the keys prove a person's; a minus also says why under the field, and the first Return after it
// only says it again, so that the number typed after the minus is not taken without a word.
TEST_F(NumberDateDialogs, AKeyTheNumberCannotTakeIsRefusedWithTheErrorSoundAndAMinusIsSaid) {
    // UserDriver's calls name no dialog, unlike DialogDriver's, so the keys depend on which window
    // is active.
    QApplication::setActiveWindow(host.get());
    const QString negative = QStringLiteral("Il valore non può essere negativo");
    const struct {
        QString typed;
        // The field starts as a selected "0". A refused key keeps the selection as well, which is
        // why "-50" goes from "0" to "5" and not to "05".
        QStringList shown; // after each key
        bool minus;
        int refused; // keys, each with its sound
    } cases[] = {
        {"-50", {"0", "5", "50"}, true, 1},
        {"5-0", {"5", "5", "50"}, true, 1},
        {"abc", {"0", "0", "0"}, false, 3},
        {"1,234", {"1", "1,", "1,2", "1,23", "1,23"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        RecordedSounds sounds;
        auto answer = launch(numberDialog(host.get(), 2, 0));
        auto* dialog = shown<NumberDialog>();
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < c.typed.size(); ++i) {
            UserDriver::type(c.typed.mid(i, 1));
            EXPECT_EQ(edit(dialog)->text(), c.shown.at(i)) << "after key " << i;
        }
        // The sound comes later than the refusal in the text, so it is waited for. The wait ends
        // as soon as the count is reached; the check at the end of the round catches a sound too
        // many.
        EXPECT_TRUE(processEventsUntil([&] { return sounds.errors() == c.refused; }, 1s));
        EXPECT_FALSE(answer->done);
        EXPECT_EQ(dialog->field()->errorText(), c.minus ? negative : QString());

        // After "-50" this Return only repeats the message and the next one takes 50; without a
        // minus this one already closes the dialog.
        UserDriver::press(Qt::Key_Return);
        processEventsFor(50ms);
        EXPECT_EQ(answer->done, !c.minus) << "what followed the minus was taken at once";
        if (c.minus) {
            EXPECT_EQ(dialog->field()->errorText(), negative);
            UserDriver::press(Qt::Key_Return);
        }
        ASSERT_TRUE(finished(answer));
        EXPECT_EQ(answer->value, QString(c.shown.constLast()).replace(',', '.').toDouble());
        EXPECT_EQ(sounds.errors(), c.refused);
        // Waits for the closed dialog to disappear, or the next round's search for a visible one
        // could find it again.
        processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; });
    }
}

// A digit that cannot stand in its place is dropped and the next is tried there: in "0121" the
// month cannot start with 2, so the 1 after it gives "01/1". In "010224" the year takes the 2 but
// not the 4, though years beginning with 20 or 19 pass. Slashes typed by hand are not doubled, and
// digits after the full date are ignored.
TEST_F(NumberDateDialogs, DateMaskAddsSlashesAndRefusesImpossiblePlaces) {
    const struct {
        QString keys, shown;
    } cases[] = {{"01022024", "01/02/2024"}, {"010224", "01/02/2"},        {"4", ""},
                 {"0121", "01/1"},           {"01/02/1999", "01/02/1999"}, {"0102202412", "01/02/2024"}};
    for (const auto& c : cases) {
        auto answer = launch(dateDialog(host.get(), std::nullopt));
        auto* dialog = shown<DateDialog>();
        EXPECT_EQ(edit(dialog)->placeholderText(), QStringLiteral("GG/MM/AAAA"));
        DialogDriver::type(dialog, c.keys);
        EXPECT_EQ(edit(dialog)->text(), c.shown) << c.keys.toStdString();
        // Escape closes the dialog with no date, even when the field holds a complete one.
        DialogDriver::pressKey(dialog, Qt::Key_Escape);
        ASSERT_TRUE(finished(answer));
        EXPECT_EQ(answer->value, std::nullopt);
    }
}

TEST_F(NumberDateDialogs, DateStartsWithTheInitialDateSelectedAndReadsATwoDigitYearAs20YY) {
    auto answer = launch(dateDialog(host.get(), QDate(2024, 3, 15), QStringLiteral("Data documento")));
    auto* dialog = shown<DateDialog>();
    EXPECT_EQ(edit(dialog)->text(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(edit(dialog)->selectedText(), QStringLiteral("15/03/2024"));
    DialogDriver::type(dialog, QStringLiteral("010219"));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QDate(2019, 2, 1));
}

TEST_F(NumberDateDialogs, EmptyOrIncompleteDateIsRefusedWithAMessage) {
    auto answer = launch(dateDialog(host.get(), std::nullopt));
    auto* dialog = shown<DateDialog>();
    EXPECT_TRUE(edit(dialog)->text().isEmpty());
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Data non valida"));
    // Stops one digit short: "31/02/202" has a three-digit year and is refused. The 4 typed later
    // completes it, and the 31st of February is then read as 2 March.
    DialogDriver::type(dialog, QStringLiteral("3102202"));
    DialogDriver::pressKey(dialog, Qt::Key_Return);
    processEventsFor(std::chrono::milliseconds(30));
    // Checked after both attempts, so it covers the empty date as well as the incomplete one.
    EXPECT_FALSE(answer->done);
    DialogDriver::type(dialog, QStringLiteral("4"));
    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    ASSERT_TRUE(finished(answer));
    EXPECT_EQ(answer->value, QDate(2024, 3, 2));
}
