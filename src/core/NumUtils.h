#pragma once

#include <QList>
#include <QString>
#include <optional>

// The rounding rule of the whole system and the commercial arithmetic of discounts, VAT and margins.
// Rates and discounts are percentages (22 means 22 %). A real is empty when it is none, zero or NaN.
class NumUtils {
public:
    // Rounds to six decimals first (to `decimals` when more), adds 1e-15, then rounds half away from zero;
    // zero and NaN give 0, never -0. An infinity has no digits to round and stays as it is: downloaded
    // data can carry one, and it must show like any other bad figure instead of failing its screen.
    static double round(double value, int decimals);
    // An infinity stays as it is.
    static double truncateDecimals(double value, int decimals);

    // Whether a 64-bit integer holds the real's integer part: false for NaN, infinities and reals beyond
    // ±2^63.
    static bool fitsInteger(double value);
    static bool isNotEmpty(std::optional<double> value);
    static double ifEmpty(std::optional<double> value, double defaultValue);
    // `roundTo` < 0 leaves the result unrounded.
    static double sconta(std::optional<double> rate, double value, int roundTo = -1);
    // Cascaded discounts: 10 and 5 take 14.5 % off.
    static double scontaEx(const QList<std::optional<double>>& rates, double value, int roundTo = -1);
    // The VAT helpers never throw: a result too large for a real is an infinity of its sign.
    static double imponibile(std::optional<double> rate, double grossAmount);
    static double imposta(std::optional<double> rate, double netAmount);
    static double incorporaIVA(std::optional<double> rate, double netAmount, int decimals = 5);
    static double scorporaIVA(std::optional<double> rate, double grossAmount, int decimals = 5);
    // Margin in percent of the price, within -100..100.
    static double margineDaValori(std::optional<double> price, double cost);
    // Markup in percent of the cost, within -9999.99999..9999.99999.
    static double ricaricoDaValori(std::optional<double> price, double cost);
    // The character whose code the base-2 text gives; throws std::invalid_argument for any other text.
    static QString fromBinaryToASCII(const QString& binary);
    // Shortest text that reads back as the value, "," as separator, no trailing decimal zeros.
    static QString toStringWithoutZeroDecimals(double value);
};
