/*
 * Feeds the text field formatters with the value before and after an edit and checks the text and
 * cursor they let through. The numeric formatter takes or refuses an edit as a whole, while the
 * date mask rebuilds the text and drops single characters that do not fit. The helper edit makes
 * one such step, and type chains them so that each key builds on what the field showed after the
 * last one.
 */
#include "core/MaskTextFormatter.h"
#include "core/NumericTextFormatter.h"
#include "core/UpperCaseTextFormatter.h"

#include <gtest/gtest.h>

namespace {
// One edit that puts the cursor at the end of the new text, as typing does.
template <typename Formatter>
QString edit(const Formatter& formatter, const QString& before, const QString& after) {
    return formatter
        .formatEditUpdate(TextEditValue::collapsedAt(before, int(before.size())),
                          TextEditValue::collapsedAt(after, int(after.size())))
        .text;
}

// Types the characters one by one, as the field would receive them.
QString type(const MaskTextFormatter& formatter, const QString& keys) {
    QString shown;
    // A refused key leaves shown as it was, and the next key is added to that. For "12305" the 3
    // is dropped after "12", then 0 gives "12/0" and 5 gives "12/05".
    for (const QChar key : keys)
        shown = edit(formatter, shown, shown + key);
    return shown;
}
} // namespace

TEST(NumericTextFormatter, AcceptsNumbersUpToTheDecimals) {
    const struct {
        int decimals;
        const char* before;
        const char* after;
        const char* shown;
    } cases[] = {
        {2, "12,34", "12,345", "12,34"}, // third decimal refused
        {2, "12", "12.", "12,"},         // a point becomes the decimal comma
        {2, "12", "12,", "12,"},
        {2, "", ",", ","},
        {2, "12", "12a", "12"},
        {2, "12,3", "12,3,", "12,3"},
        {2, "1", "1.5", "1,5"},
        {2, "12,34", "", ""},
        {2, "", "-", ""},
        {2, "5", "-5", "5"}, // no sign, before the digits or after them
        {2, "5", "5-", "5"},
        {0, "5", "+5", "5"},
        {2, "", "1e5", ""},
        {2, "", "12.345", ""}, // a pasted point counts its decimals too
        {0, "12", "12,", "12"},
        {0, "12", "12.", "12"},
        {0, "12", "123", "123"},
        {3, "1,23", "1,234", "1,234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(edit(NumericTextFormatter(c.decimals), c.before, c.after), c.shown)
            << c.decimals << ": \"" << c.before << "\" -> \"" << c.after << "\"";
    }
}

TEST(NumericTextFormatter, CursorFollowsTheAcceptedTextOrStaysWhereItWas) {
    const NumericTextFormatter formatter(2);
    // The two numbers are the start and the end of the selection; when equal, they are the cursor.
    const TextEditValue before{"12,34", 2, 2};
    EXPECT_EQ(formatter.formatEditUpdate(before, {"129,34", 3, 3}), TextEditValue::collapsedAt("129,34", 3));
    // The third decimal is refused, so the cursor goes back to 2 along with the old text, not on
    // to 5.
    EXPECT_EQ(formatter.formatEditUpdate(before, {"12,354", 5, 5}), TextEditValue::collapsedAt("12,34", 2));
    const TextEditValue selection{"12,34", 0, 5};
    EXPECT_EQ(formatter.formatEditUpdate(before, selection), selection)
        << "an unchanged text keeps its selection";
}

TEST(UpperCaseTextFormatter, ShowsUpperCase) {
    const UpperCaseTextFormatter formatter;
    // The selection from 1 to 3 is reduced to a cursor at its end.
    EXPECT_EQ(formatter.formatEditUpdate({"ab", 2, 2}, {"abè", 1, 3}), TextEditValue::collapsedAt("ABÈ", 3));
}

TEST(DateTextFormatter, TypedDigitsGetSeparators) {
    const MaskTextFormatter formatter = MaskTextFormatter::dateTextFormatter();
    EXPECT_EQ(type(formatter, "06052024"), "06/05/2024");
    // The separator comes with the digit that follows it. If it were added right after the 12,
    // deleting it would bring it straight back.
    EXPECT_EQ(type(formatter, "3112"), "31/12") << "no separator before the next digit";
    EXPECT_EQ(type(formatter, "310"), "31/0");
    EXPECT_EQ(type(formatter, "060520241"), "06/05/2024") << "input stops at ten characters";
    EXPECT_EQ(type(formatter, "0605199"), "06/05/199");
}

TEST(DateTextFormatter, CharactersThePositionRefusesAreDropped) {
    const MaskTextFormatter formatter = MaskTextFormatter::dateTextFormatter();
    EXPECT_EQ(type(formatter, "4"), "") << "day tens are 0-3";
    EXPECT_EQ(type(formatter, "12305"), "12/05") << "month tens are 0-1";
    // After "01/01" the year refuses the 3 and then the 0, and starts with the 2 that follows.
    EXPECT_EQ(type(formatter, "0101302024"), "01/01/2024") << "the year starts with 1 or 2";
    EXPECT_EQ(type(formatter, "010128024"), "01/01/2024") << "its second digit is 0 or 9";
    EXPECT_EQ(type(formatter, "0a1/0-1x2024"), "01/01/2024");
}

TEST(DateTextFormatter, PasteAndDeletion) {
    const MaskTextFormatter formatter = MaskTextFormatter::dateTextFormatter();
    EXPECT_EQ(edit(formatter, "", "06/05/2024"), "06/05/2024");
    EXPECT_EQ(edit(formatter, "06/05/2024", "06/05/202"), "06/05/202");
    // Deleting the separator leaves "06" alone, so the user can go on deleting.
    EXPECT_EQ(edit(formatter, "06/", "06"), "06");
    // A 1 typed in front of "06/0" shifts the digits: 1 and 0 become the day, the 6 is refused as
    // a month ten and the 0 takes its place. The cursor stays after the typed 1.
    const TextEditValue inserted = formatter.formatEditUpdate(TextEditValue::collapsedAt("06/0", 4),
                                                              TextEditValue::collapsedAt("106/0", 1));
    EXPECT_EQ(inserted, TextEditValue::collapsedAt("10/0", 1)) << "the 6 no longer fits the month";
}
