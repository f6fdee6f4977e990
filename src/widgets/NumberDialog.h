#pragma once

#include "widgets/FieldDialog.h"

#include <optional>

// Entry of a number with at most `decimals` decimals, "," as the decimal sign; Enter confirms. The field
// takes no sign: a minus typed is refused with the error sound and a message under the field, and the
// next confirmation only shows that message again, so that what follows the minus is never taken for the
// number the person meant without a word.
class NumberDialog : public FieldDialog {
    Q_OBJECT
public:
    // What the typed number is stored as: a real, or a 64-bit integer (no decimals).
    enum class Kind { Real, Integer };

    static inline const QString signRefusalText = QStringLiteral("Il valore non può essere negativo");

    NumberDialog(QWidget* context, int decimals, double initialValue, const QString& title,
                 Kind kind = Kind::Real);

    // The starting text: the value (cut to its whole part with no decimals or no fraction) in its
    // shortest form, "," as the decimal sign, without trailing decimal zeros.
    static QString initialText(int decimals, double value);
    // The number a text stands for: an empty text is 0 and "," reads as "."; none when not a number or
    // too large for a real.
    static std::optional<double> readValue(const QString& text);
    // The integer a text of digits stands for (an empty text is 0); none beyond the range of qint64.
    static std::optional<qint64> readInteger(const QString& text);

    std::optional<double> value() const;
    std::optional<qint64> integerValue() const;

    // The message of a refused minus, for a number that cannot be negative in its own words.
    void setSignRefusal(const QString& message) { m_signRefusal = message; }

private:
    void refused(const QString& attempt);

    QString m_signRefusal = signRefusalText;
    // A minus was refused since the last confirmation.
    bool m_signRefused = false;
};
