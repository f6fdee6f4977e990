#pragma once

#include <QString>

// A number pattern of the Italian locale: "0" a digit always shown, "#" a digit shown when significant,
// "," the grouping position, "." the decimal separator, text in single quotes a literal, and ";" before
// the negative form (only its prefix and suffix count). Written with "." for thousands, "," for decimals.
class NumberPicture {
public:
    explicit NumberPicture(const QString& picture);

    // The absolute value between the prefix and suffix of its sign's form; decimals beyond the picture
    // are rounded half away from zero.
    QString format(double value) const;

private:
    struct Affixes {
        QString prefix;
        QString suffix;
    };

    void readBody(const QString& body);
    QString integerText(double integerPart) const;

    Affixes m_positive;
    Affixes m_negative;
    int m_minimumIntegerDigits = 0;
    int m_groupingSize = 0;
    int m_minimumFractionDigits = 0;
    int m_maximumFractionDigits = 0;
};
