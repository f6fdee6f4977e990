#pragma once

#include "core/OVDateTime.h"

#include <QString>
#include <functional>
#include <optional>

// Decimals per kind of value and the Italian texts of numbers, discounts, dates and addresses.
// DQ quantities, DU net prices, DL gross prices, DG totals; the decimals are read at each call from the
// installed source (the server parameters of the open company). Formatting never throws.
class DecimalsManager {
public:
    struct Decimals {
        int quantita = 0;
        int prezziNetti = 3;
        int prezziLordi = 2;
        int totali = 2;
    };
    // Gives the decimals of the open company, or none while there is none (the defaults above apply).
    using Source = std::function<std::optional<Decimals>()>;
    // An empty source means no parameters.
    static void setSource(Source source);

    static int v_DQ();
    static int v_DU();
    static int v_DL();
    static int v_DG();
    static double roundDQ(double value);
    static double roundDU(double value);
    static double roundDL(double value);
    static double roundDG(double value);

    // Number pictures (see NumberPicture); `suffix` is picture text, so literals go in single quotes.
    static QString picDQ(bool dynamicDecimals = false, const QString& suffix = {});
    static QString picDU(bool useCurrSymbol = false);
    static QString picDL(bool useCurrSymbol = false);
    static QString picDG(bool useCurrSymbol = false);
    // At least `decimaliMinimi` and at most five decimals, with the euro sign.
    static QString picDV(int decimaliMinimi);
    static QString picDPeso();
    static QString picDynamic(const QString& suffix = {});

    static QString fmtDQ(double value, bool dynamicDecimals = false, bool emptyIfZero = false,
                         const QString& suffix = {});
    static QString fmtDU(double value, bool useCurrSymbol = false, bool emptyIfZero = false);
    static QString fmtDL(double value, bool useCurrSymbol = false, bool emptyIfZero = false);
    static QString fmtDG(std::optional<double> value, bool emptyIfZero = false, bool useCurrSymbol = false);
    static QString fmtDVN(double value);
    static QString fmtDVL(double value);
    static QString fmtPeso(double value);
    static QString fmtDynamic(double value, const QString& suffix = {});
    // Not rounded first: 12.5 gives "12,5%"; pass an empty suffix for a bare number.
    static QString fmtPercentuale(std::optional<double> value, const QString& suffix = QStringLiteral("'%'"));
    // "10%", "10+5", "10+5+2"; "Omaggio" ("Om." for print) when any discount is 100; empty without a first.
    static QString fmtSconti(std::optional<double> sconto1, std::optional<double> sconto2 = 0,
                             std::optional<double> sconto3 = 0, bool forPrint = false);
    static QString fmtScontoPiede(std::optional<double> value);
    static QString fmtInt(qint64 value);
    static QString fmtDate(const std::optional<OVDateTime>& value);
    static QString fmtDateTime(const std::optional<OVDateTime>& value);
    // With the time only when the value has one.
    static QString fmtDateTimeEx(const std::optional<OVDateTime>& value);
    // "Via Roma 1 40100 - Bologna (BO)"; with `forGeo` "Via Roma 1 40100 Bologna BO " for geocoding.
    static QString fmtIndirizzo(const QString& indirizzo, const QString& cap, const QString& comune,
                                const QString& provincia, bool doppiaRiga, bool forGeo = false);
    // "Bologna (BO)"; the postal code is never shown.
    static QString fmtComune(const QString& comune, const QString& provincia);

    // Forgets that a number that is not finite was reported.
    static void resetForTests();

private:
    static Decimals current();
    static QString _makePicture(int decimals, int decimaliMinimi = 0, bool dynamicDecimals = false,
                                const QString& suffix = {}, bool useCurrSymbol = false);
    // A number that is not finite shows as the empty text and is reported once per run.
    static QString _format(const QString& picture, double value, const QString& customZero = {},
                           bool emptyIfZero = false);
    // Rounded to `decimals` first (an infinity stays one).
    static QString _formatRounded(const QString& picture, double value, int decimals,
                                  bool emptyIfZero = false);
};
