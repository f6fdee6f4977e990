/*
 * Formats numbers by a picture such as "#,##0.00" with Italian separators. The constructor splits
 * the picture at ";" into a positive and an optional negative form. Both supply a prefix and a
 * suffix, but the digit counts and the group size come from the positive body alone. format then
 * picks the affixes by sign and builds the integer and fraction texts from the magnitude.
 */
#include "core/NumberPicture.h"

#include <QLocale>
#include <cmath>

namespace {
bool isBodyChar(QChar c) {
    return QStringLiteral("#0,.").contains(c);
}

struct Part {
    QString prefix;
    QString body;
    QString suffix;
};

// Splits one form of the picture into literal prefix, digit body and literal suffix; stops at an
// unquoted ";" and leaves `at` after it.
Part readPart(const QString& picture, qsizetype& at) {
    Part part;
    // The target moves from prefix to body to suffix and never back. A literal after the body
    // opens the suffix, and from there even "#" and "0" are literals.
    QString* target = &part.prefix;
    const auto literal = [&](QChar c) {
        if (target == &part.body)
            target = &part.suffix;
        *target += c;
    };
    bool quoted = false;
    for (; at < picture.size(); ++at) {
        const QChar c = picture.at(at);
        // Two quotes in a row are one literal quote, inside quoted text too, so they are tested
        // before the single quote that switches quoting.
        const bool doubledQuote =
            c == QLatin1Char('\'') && at + 1 < picture.size() && picture.at(at + 1) == QLatin1Char('\'');
        if (doubledQuote) {
            literal(c);
            ++at;
        } else if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char(';')) {
            ++at;
            break;
        } else if (!quoted && isBodyChar(c) && target != &part.suffix) {
            target = &part.body;
            part.body += c;
        } else {
            literal(c);
        }
    }
    return part;
}

QLocale italian() {
    return QLocale(QLocale::Italian, QLocale::Italy);
}
} // namespace

NumberPicture::NumberPicture(const QString& picture) {
    qsizetype at = 0;
    const Part positive = readPart(picture, at);
    m_positive = {positive.prefix, positive.suffix};
    // A picture that ends right after its ";" has no negative form either and gets the "-" prefix.
    if (at < picture.size()) {
        const Part negative = readPart(picture, at);
        m_negative = {negative.prefix, negative.suffix};
    } else {
        m_negative = {QLatin1Char('-') + positive.prefix, positive.suffix};
    }
    readBody(positive.body);
}

void NumberPicture::readBody(const QString& body) {
    // For "#,##0.00" the integer part "#,##0" gives one minimum digit and a group size of 5 - 1 -
    // 1 = 3, and the fraction gives exactly two digits.
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);
    m_minimumIntegerDigits = int(integer.count(QLatin1Char('0')));
    const qsizetype comma = integer.lastIndexOf(QLatin1Char(','));
    m_groupingSize = comma < 0 ? 0 : int(integer.size() - comma - 1);
    m_minimumFractionDigits = int(fraction.count(QLatin1Char('0')));
    m_maximumFractionDigits = int(fraction.count(QLatin1Char('0')) + fraction.count(QLatin1Char('#')));
}

QString NumberPicture::integerText(double integerPart) const {
    // Zero has no digits of its own, so "#.00" shows 0.5 as ",50"; a "0" in the picture brings one
    // back as padding.
    QString digits = integerPart == 0 ? QString() : QString::number(integerPart, 'f', 0);
    // Counted on the bare digits, before the separators lengthen the text.
    const qsizetype padding = std::max<qsizetype>(0, m_minimumIntegerDigits - digits.size());
    const QString separator = italian().groupSeparator();
    if (m_groupingSize > 0) {
        // Goes from right to left, so an inserted separator does not shift the places still to
        // come: 1234567 gets one at 4, then at 1.
        for (qsizetype at = digits.size() - m_groupingSize; at > 0; at -= m_groupingSize)
            digits.insert(at, separator);
    }
    return QString(padding, QLatin1Char('0')) + digits;
}

QString NumberPicture::format(double value) const {
    const Affixes& form = value < 0 ? m_negative : m_positive;
    // NaN is shown without prefix or suffix.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    const double magnitude = std::abs(value);
    if (std::isinf(magnitude))
        return form.prefix + QStringLiteral("∞") + form.suffix;
    double integerPart = std::trunc(magnitude);
    const double power = std::pow(10.0, m_maximumFractionDigits);
    // The sign is already off, so halves round away from zero for negative values too.
    double fractionPart = std::round((magnitude - integerPart) * power);
    // Rounding can fill the fraction: 1.999 at two decimals gives 100 of 100, so the integer
    // becomes 2 and the fraction 0.
    if (fractionPart >= power) {
        integerPart += 1;
        fractionPart -= power;
    }
    // The zeros on the left keep the decimal places: the fraction of 1.05 is 5 and must read "05".
    QString fraction =
        QString::number(fractionPart, 'f', 0).rightJustified(m_maximumFractionDigits, QLatin1Char('0'));
    // Optional zeros go, down to the minimum. With no decimals in the picture the lone "0" goes
    // too, and with it the decimal separator.
    while (fraction.size() > m_minimumFractionDigits && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString integer = integerText(integerPart);
    // Keeps a zero visible when the picture asks for no digit, as "#" does.
    if (integer.isEmpty() && fraction.isEmpty())
        integer = QStringLiteral("0");
    const QString decimals = fraction.isEmpty() ? QString() : italian().decimalPoint() + fraction;
    return form.prefix + integer + decimals + form.suffix;
}
