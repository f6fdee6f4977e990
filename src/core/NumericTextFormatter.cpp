/*
 * Decides whether an edited text may stay in a field by matching it against a pattern of unsigned
 * digits.
 */
#include "core/NumericTextFormatter.h"

#include <QRegularExpression>

namespace {
// No sign: the fields under this rule have none to offer, so a typed minus is refused, never dropped.
bool parses(const QString& text, bool integerOnly) {
    static const QRegularExpression integer(QStringLiteral(R"(^[0-9]+$)"));
    static const QRegularExpression real(QStringLiteral(R"(^([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    return (integerOnly ? integer : real).match(text).hasMatch();
}
} // namespace

TextEditValue NumericTextFormatter::formatEditUpdate(const TextEditValue& oldValue,
                                                     const TextEditValue& newValue) const {
    if (newValue.text.isEmpty() || newValue.text == oldValue.text)
        return newValue;
    QString normalized = newValue.text;
    normalized.replace(QLatin1Char('.'), QLatin1Char(','));
    QString test = normalized;
    // The added 0 lets a lone "," through: it is tested as ".0", so a user can start with the
    // separator while the field still shows ",".
    if (test.endsWith(QLatin1Char(',')) && decimals > 0)
        test += QLatin1Char('0');
    test.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype comma = normalized.indexOf(QLatin1Char(','));
    const qsizetype decimalCount = comma < 0 ? 0 : normalized.size() - comma - 1;
    if (!parses(test, decimals < 1) || decimalCount > decimals)
        return TextEditValue::collapsedAt(oldValue.text, oldValue.selectionEnd);
    // Swapping "." for "," keeps the length, so the caret position of the new text still fits.
    return TextEditValue::collapsedAt(normalized, newValue.selectionEnd);
}
