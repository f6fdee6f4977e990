/*
 * Puts one validated text field into a dialog and turns its text into a number. A filter on the
 * line edit refuses input while it is typed, and the validator judges the whole text on
 * confirmation. The validator and the value getters share the same static readers, so a text that
 * passes also yields a value from the getter of that kind. A refused minus travels from the filter
 * to the validator through a flag.
 */
#include "widgets/NumberDialog.h"

#include "core/NumUtils.h"
#include "core/NumericTextFormatter.h"
#include "widgets/DialogTextField.h"
#include "widgets/TextInputFilter.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <utility>

NumberDialog::NumberDialog(QWidget* context, int decimals, double initialValue, const QString& title,
                           Kind kind)
    : FieldDialog(context, title) {
    // Done first, so that the starting text, the keyboard hints and the filter below all work with
    // 0 decimals.
    if (kind == Kind::Integer)
        decimals = 0;
    auto* number = new DialogTextField(initialText(decimals, initialValue));
    number->setValidator([this, kind](const QString& text) -> std::optional<QString> {
        // The flag is read and cleared in one step: the first confirmation after a refused minus
        // fails whatever the text, the next one judges the text.
        if (std::exchange(m_signRefused, false))
            return m_signRefusal;
        if (kind == Kind::Integer ? readInteger(text).has_value() : readValue(text).has_value())
            return std::nullopt;
        return QStringLiteral("Valore non valido");
    });
    number->setSelectAllOnShow(true);
    number->lineEdit()->setInputMethodHints((decimals > 0 ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly) |
                                            Qt::ImhNoPredictiveText);
    connect(TextInputFilter::install(number->lineEdit(), NumericTextFormatter(decimals)),
            &TextInputFilter::refused, this, &NumberDialog::refused);
    setField(number);
}

void NumberDialog::refused(const QString& attempt) {
    if (!attempt.contains(QLatin1Char('-')))
        return;
    m_signRefused = true;
    field()->showError(m_signRefusal);
}

QString NumberDialog::initialText(int decimals, double value) {
    // With 0 decimals 7.9 becomes 7 and -7.9 becomes -7, cut and not rounded. With 1 decimal 7.95
    // is passed on uncut.
    if (decimals == 0 || value == std::trunc(value))
        value = std::trunc(value);
    return NumUtils::toStringWithoutZeroDecimals(value);
}

std::optional<double> NumberDialog::readValue(const QString& text) {
    if (text.isEmpty())
        return 0.0;
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)$)"));
    const QString plain = QString(text).replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    const double value = plain.toDouble();
    // Some 310 digits already overflow to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> NumberDialog::readInteger(const QString& text) {
    if (text.isEmpty())
        return 0;
    static const QRegularExpression integer(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    bool inRange = false;
    // inRange stays false when the pattern fails, so the one test below covers a text that is no
    // integer and an overflow alike: 9223372036854775808, one above the largest qint64, gives
    // none.
    const qint64 value = integer.match(text).hasMatch() ? text.toLongLong(&inRange) : 0;
    if (!inRange)
        return std::nullopt;
    return value;
}

std::optional<double> NumberDialog::value() const {
    return readValue(field()->text());
}

std::optional<qint64> NumberDialog::integerValue() const {
    return readInteger(field()->text());
}
