/*
 * Rounds amounts and derives discounts, VAT, margins and display texts from them. The VAT methods
 * build on imponibile and imposta, which round to five decimals at each step, and the discount
 * methods round only once, at the end, if asked. Absent and NaN rates act as zero in both groups.
 */
#include "core/NumUtils.h"

#include <QRegularExpression>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace {
// 10^n, exact for 0 <= n <= 22, read from a table: pow() was most of the time of a document's totals.
double powerOfTen(int n) {
    // The table ends at 1e22, the largest power of ten a double holds exactly; other exponents go
    // to pow.
    static constexpr double exact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n < int(std::size(exact)) ? exact[n] : std::pow(10.0, n);
}

// Half away from zero at `decimals` decimals; an exact integer scale for decimals >= 0. A value so large
// that scaling it overflows has no digits at that scale left to round.
double roundHalfAwayFromZero(double value, int decimals) {
    const double scale = powerOfTen(decimals);
    const double scaled = value * scale;
    if (std::isinf(scaled))
        return value;
    const double rounded = std::round(scaled);
    // std::round(-0.4) gives -0, and this test turns it into a plain 0.
    return rounded == 0 ? 0.0 : rounded / scale;
}

double rateOrZero(std::optional<double> rate) {
    return rate && !std::isnan(*rate) ? *rate : 0.0;
}

double applyDiscount(std::optional<double> rate, double value) {
    // A rate of 10 on 200 gives 200 * 0.9 = 180.
    return NumUtils::isNotEmpty(rate) ? value * (1 - *rate / 100) : value;
}

double roundIfAsked(double value, int roundTo) {
    return roundTo >= 0 ? NumUtils::round(value, roundTo) : value;
}

// Plain digits of a value given as shortest significant digits and a decimal exponent.
QString plainNotation(const QString& digits, int exponent) {
    // The number of digits before the point. Digits "12345" give "123.45" with exponent 2,
    // "0.0012345" with exponent -3 and "1234500" with exponent 6.
    const int pointAt = exponent + 1;
    if (pointAt <= 0)
        return QStringLiteral("0.") + QString(-pointAt, QLatin1Char('0')) + digits;
    if (pointAt >= digits.size())
        return digits + QString(pointAt - digits.size(), QLatin1Char('0'));
    return digits.left(pointAt) + QLatin1Char('.') + digits.mid(pointAt);
}

// Takes the shortest digits from the exponent form and lays them out again: 1234.5 comes as
// "1.2345e+03", which splits into digits "12345" and exponent 3.
QString shortestText(double value) {
    const QString scientific = QString::number(std::abs(value), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(e).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Plain digits from 1e-6 to just below 1e21, the exponent form outside: 1e21 gives "1e+21" and
    // 2.5e-7 gives "2.5e-7".
    if (std::abs(value) >= 1e-6 && std::abs(value) < 1e21)
        return sign + plainNotation(digits, exponent);
    const QString mantissa = digits.size() > 1 ? digits.left(1) + QLatin1Char('.') + digits.mid(1) : digits;
    return sign + mantissa + QLatin1Char('e') + (exponent < 0 ? QString() : QStringLiteral("+")) +
           QString::number(exponent);
}
} // namespace

double NumUtils::round(double value, int decimals) {
    if (value == 0 || std::isnan(value))
        return 0;
    if (std::isinf(value))
        return value;
    // Clears arithmetic noise first: 2.4999999999 becomes 2.5 here and then 3 at 0 decimals.
    const double s = roundHalfAwayFromZero(value, std::max(6, decimals));
    // The small addition lifts a positive half that is stored slightly low. 1.005 times 100 gives
    // 100.49999999999999, which would round to 1.00 at 2 decimals; with the addition the result is
    // 1.01.
    return roundHalfAwayFromZero(s + 1e-15, decimals);
}

double NumUtils::truncateDecimals(double value, int decimals) {
    if (std::isinf(value))
        return value;
    const double scale = powerOfTen(decimals);
    // Cuts toward zero, without the small addition that round makes: 1.999 at 2 decimals gives
    // 1.99 and -1.999 gives -1.99.
    const double truncated = std::trunc(value * scale);
    return truncated == 0 ? 0.0 : truncated / scale;
}

bool NumUtils::fitsInteger(double value) {
    // -2^63 is a 64-bit integer and 2^63 is not, hence one closed and one open end. NaN fails both
    // comparisons.
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

bool NumUtils::isNotEmpty(std::optional<double> value) {
    return value && *value != 0 && !std::isnan(*value);
}

double NumUtils::ifEmpty(std::optional<double> value, double defaultValue) {
    return isNotEmpty(value) ? *value : defaultValue;
}

double NumUtils::sconta(std::optional<double> rate, double value, int roundTo) {
    return roundIfAsked(applyDiscount(rate, value), roundTo);
}

double NumUtils::scontaEx(const QList<std::optional<double>>& rates, double value, int roundTo) {
    // Each discount applies to what the one before left: 100 with 10 and 5 goes to 90, then to
    // 85.5.
    for (const auto rate : rates)
        value = applyDiscount(rate, value);
    return roundIfAsked(value, roundTo);
}

double NumUtils::imponibile(std::optional<double> rate, double grossAmount) {
    // Takes the net out of a gross amount: 122 at 22 gives 122 / 1.22 = 100.
    return NumUtils::round(grossAmount / (rateOrZero(rate) / 100 + 1), 5);
}

double NumUtils::imposta(std::optional<double> rate, double netAmount) {
    // The tax is the rounded gross less the net taken back out of it, not the net times the rate:
    // 100 at 22 gives a gross of 122, a net of 100 and a tax of 22.
    const double gross = NumUtils::round(netAmount * (rateOrZero(rate) / 100 + 1), 5);
    // Infinity less infinity would be NaN, which rounds to a tax of 0.
    if (std::isinf(gross))
        return gross;
    return NumUtils::round(gross - imponibile(rate, gross), 5);
}

double NumUtils::incorporaIVA(std::optional<double> rate, double netAmount, int decimals) {
    return NumUtils::round(netAmount + imposta(rate, netAmount), decimals);
}

double NumUtils::scorporaIVA(std::optional<double> rate, double grossAmount, int decimals) {
    // The net already comes rounded to five decimals, so a larger `decimals` brings no further
    // digits.
    return NumUtils::round(imponibile(rate, grossAmount), decimals);
}

double NumUtils::margineDaValori(std::optional<double> price, double cost) {
    if (!isNotEmpty(price) && !isNotEmpty(cost))
        return 0;
    if (!isNotEmpty(cost))
        return 100;
    if (!isNotEmpty(price))
        return -100;
    // The cases above keep zero and NaN out of the divisor. Price 125 and cost 100 give 20; price
    // 10 and cost 50 give -400, which is held at -100.
    const double margin = (*price - cost) / *price * 100;
    return margin > 100 ? 100 : margin < -100 ? -100 : round(margin, 5);
}

double NumUtils::ricaricoDaValori(std::optional<double> price, double cost) {
    constexpr double limit = 9999.99999;
    if (!isNotEmpty(price) && !isNotEmpty(cost))
        return 0;
    if (!isNotEmpty(cost))
        return limit;
    if (!isNotEmpty(price))
        return -limit;
    // Divides by the cost, not the price: 125 over a cost of 100 gives 25, where the margin is 20.
    const double markup = (*price - cost) / cost * 100;
    return markup > limit ? limit : markup < -limit ? -limit : round(markup, 5);
}

QString NumUtils::fromBinaryToASCII(const QString& binary) {
    // The pattern keeps out signs and blanks, which toULongLong would accept.
    static const QRegularExpression bits(QStringLiteral("^[01]+$"));
    bool ok = bits.match(binary).hasMatch();
    // A number beyond 64 bits clears `ok`, so it throws below like a text of other characters.
    // "1000001" is 65 and gives "A".
    const qulonglong code = ok ? binary.toULongLong(&ok, 2) : 0;
    if (!ok || code > 0x10FFFF)
        throw std::invalid_argument("not a base-2 character code");
    const char32_t character = char32_t(code);
    return QString::fromUcs4(&character, 1);
}

QString NumUtils::toStringWithoutZeroDecimals(double value) {
    // Catches -0 as well, so no sign is shown for it.
    if (value == 0 || std::isnan(value))
        return QStringLiteral("0");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    QString text = shortestText(value).replace(QLatin1Char('.'), QLatin1Char(','));
    // The exponent form has no trailing decimal zeros, and its exponent digits must stay.
    if (!text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('e')))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}
