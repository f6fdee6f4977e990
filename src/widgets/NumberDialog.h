#pragma once

#include "widgets/FieldDialog.h"

#include <optional>

// Entry of a number with at most `decimals` decimals, "," as the decimal sign; Enter confirms.
class NumberDialog : public FieldDialog {
    Q_OBJECT
public:
    NumberDialog(QWidget* context, int decimals, double initialValue, const QString& title);

    // The starting text: the value (cut to its whole part with no decimals or no fraction) in its
    // shortest form, "," as the decimal sign, without trailing decimal zeros.
    static QString initialText(int decimals, double value);
    // The number a text stands for: an empty text is 0 and "," reads as "."; none when not a number.
    static std::optional<double> readValue(const QString& text);

    std::optional<double> value() const;
};
