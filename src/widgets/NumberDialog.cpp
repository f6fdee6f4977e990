#include "widgets/NumberDialog.h"

#include "core/NumUtils.h"
#include "core/NumericTextFormatter.h"
#include "widgets/DialogTextField.h"
#include "widgets/TextInputFilter.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

NumberDialog::NumberDialog(QWidget* context, int decimals, double initialValue, const QString& title)
    : FieldDialog(context, title) {
    auto* number = new DialogTextField(initialText(decimals, initialValue));
    number->setValidator([](const QString& text) -> std::optional<QString> {
        if (readValue(text))
            return std::nullopt;
        return QStringLiteral("Valore non valido");
    });
    number->setSelectAllOnShow(true);
    number->lineEdit()->setInputMethodHints((decimals > 0 ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly) |
                                            Qt::ImhNoPredictiveText);
    TextInputFilter::install(number->lineEdit(), NumericTextFormatter(decimals));
    setField(number, true);
}

QString NumberDialog::initialText(int decimals, double value) {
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
    return plain.toDouble();
}

std::optional<double> NumberDialog::value() const {
    return readValue(field()->text());
}
