/*
 * Turns numbers, discounts, dates and addresses into display texts. For a quantity, price or
 * total, the decimals come from the installed source, _makePicture turns them into a picture, and
 * _formatRounded rounds the value before _format applies that picture. Nothing is cached between
 * calls, so a change in what the source returns shows in the next text. The source is a plain
 * shared static, so setSource() must not run while another thread is formatting.
 */
#include "core/DecimalsManager.h"

#include "core/ErrorReport.h"
#include "core/NumUtils.h"
#include "core/NumberPicture.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"

#include <QLocale>
#include <atomic>
#include <cmath>

namespace {
DecimalsManager::Source& installedSource() {
    static DecimalsManager::Source source;
    return source;
}

std::atomic<bool>& notFiniteReported() {
    static std::atomic<bool> reported = false;
    return reported;
}

// Such a value comes from bad data (SQLite keeps 9e999 as infinity); one report is enough to find it,
// and a list would otherwise send one per cell.
void reportNotFinite(double value) {
    // The exchange sets the flag and returns its old value in one step, so when two threads arrive
    // together only one of them reports.
    if (!notFiniteReported().exchange(true))
        ErrorReport::captureMessage(QStringLiteral("A number that is not finite reached the formatter: %1")
                                        .arg(QString::number(value)));
}

// Keeps a discount within -100 to 100, so 120 becomes 100.
double clampDiscount(double value) {
    return std::clamp(value, -100.0, 100.0);
}

QString fmtDiscount(double value) {
    return NumberPicture(QStringLiteral("###.##")).format(clampDiscount(value));
}

QString fmtWallClock(const std::optional<OVDateTime>& value, const QString& pattern) {
    if (!value)
        return QStringLiteral("");
    // The fields are copied as they stand, with no zone conversion from the value. Fractions of a
    // second are dropped, as the patterns used here do not show them.
    const QDateTime wall(QDate(value->year(), value->month(), value->day()),
                         QTime(value->hour(), value->minute(), value->second()));
    // The locale is fixed, so the text does not depend on the computer's regional settings.
    return QLocale(QLocale::Italian, QLocale::Italy).toString(wall, pattern);
}
} // namespace

void DecimalsManager::setSource(Source source) {
    installedSource() = std::move(source);
}

DecimalsManager::Decimals DecimalsManager::current() {
    const Source& source = installedSource();
    // The defaults apply in two cases: no source is installed, or the source has nothing to give.
    // Calling an empty std::function would throw, hence the test first.
    return (source ? source() : std::nullopt).value_or(Decimals{});
}

int DecimalsManager::v_DQ() {
    return current().quantita;
}
int DecimalsManager::v_DU() {
    return current().prezziNetti;
}
int DecimalsManager::v_DL() {
    return current().prezziLordi;
}
int DecimalsManager::v_DG() {
    return current().totali;
}

double DecimalsManager::roundDQ(double value) {
    return NumUtils::round(value, v_DQ());
}
double DecimalsManager::roundDU(double value) {
    return NumUtils::round(value, v_DU());
}
double DecimalsManager::roundDL(double value) {
    return NumUtils::round(value, v_DL());
}
double DecimalsManager::roundDG(double value) {
    return NumUtils::round(value, v_DG());
}

QString DecimalsManager::picDQ(bool dynamicDecimals, const QString& suffix) {
    return _makePicture(v_DQ(), 0, dynamicDecimals, suffix);
}
QString DecimalsManager::picDU(bool useCurrSymbol) {
    return _makePicture(v_DU(), 0, false, {}, useCurrSymbol);
}
QString DecimalsManager::picDL(bool useCurrSymbol) {
    return _makePicture(v_DL(), 0, false, {}, useCurrSymbol);
}
QString DecimalsManager::picDG(bool useCurrSymbol) {
    return _makePicture(v_DG(), 0, false, {}, useCurrSymbol);
}
QString DecimalsManager::picDV(int decimaliMinimi) {
    // The fraction has room for five decimals, of which the first decimaliMinimi are fixed: a
    // minimum of 3 gives "000##", a minimum of 2 gives "00###".
    return _makePicture(5, decimaliMinimi, true, {}, true);
}
QString DecimalsManager::picDPeso() {
    return _makePicture(3, 0, true);
}
QString DecimalsManager::picDynamic(const QString& suffix) {
    return _makePicture(3, 0, true, suffix);
}

QString DecimalsManager::fmtDQ(double value, bool dynamicDecimals, bool emptyIfZero, const QString& suffix) {
    // The picture and the rounding must use the same number of decimals, so both take it from
    // v_DQ(). The other fmtD methods pair their own picture and decimals in the same way.
    return _formatRounded(picDQ(dynamicDecimals, suffix), value, v_DQ(), emptyIfZero);
}

QString DecimalsManager::fmtDU(double value, bool useCurrSymbol, bool emptyIfZero) {
    return _formatRounded(picDU(useCurrSymbol), value, v_DU(), emptyIfZero);
}

QString DecimalsManager::fmtDL(double value, bool useCurrSymbol, bool emptyIfZero) {
    return _formatRounded(picDL(useCurrSymbol), value, v_DL(), emptyIfZero);
}

QString DecimalsManager::fmtDG(std::optional<double> value, bool emptyIfZero, bool useCurrSymbol) {
    // A missing total is treated as 0, so with emptyIfZero it gives the empty text.
    return _formatRounded(picDG(useCurrSymbol), value.value_or(0), v_DG(), emptyIfZero);
}

QString DecimalsManager::fmtDVN(double value) {
    // The net-price decimals serve as the minimum here, not as the rounding: with the default of
    // 3, the value is still rounded to five decimals and shows at least three.
    return _formatRounded(picDV(v_DU()), value, 5);
}
QString DecimalsManager::fmtDVL(double value) {
    return _formatRounded(picDV(v_DL()), value, 5);
}
QString DecimalsManager::fmtPeso(double value) {
    return _formatRounded(picDPeso(), value, 3);
}

QString DecimalsManager::fmtDynamic(double value, const QString& suffix) {
    return _formatRounded(picDynamic(suffix), value, 3);
}

QString DecimalsManager::fmtPercentuale(std::optional<double> value, const QString& suffix) {
    return _format(_makePicture(2, 0, true, suffix), value.value_or(0));
}

QString DecimalsManager::fmtSconti(std::optional<double> sconto1, std::optional<double> sconto2,
                                   std::optional<double> sconto3, bool forPrint) {
    // The first discount decides whether there is any text: without it the other two are not
    // looked at, not even for a 100.
    if (!NumUtils::isNotEmpty(sconto1))
        return QStringLiteral("");
    for (const auto discount : {sconto1, sconto2, sconto3}) {
        // An empty optional never equals a number, so missing discounts need no test of their own.
        // The match is exact: 99.99 is still written as a number.
        if (discount == 100.0)
            return forPrint ? QStringLiteral("Om.") : QStringLiteral("Omaggio");
    }
    // Only a single discount carries the percent sign. The third is considered only behind a
    // second, so 10, none, 5 gives "10%".
    if (!NumUtils::isNotEmpty(sconto2))
        return fmtDiscount(*sconto1) + QLatin1Char('%');
    QString text = fmtDiscount(*sconto1) + QLatin1Char('+') + fmtDiscount(*sconto2);
    if (NumUtils::isNotEmpty(sconto3))
        text += QLatin1Char('+') + fmtDiscount(*sconto3);
    return text;
}

QString DecimalsManager::fmtScontoPiede(std::optional<double> value) {
    if (!NumUtils::isNotEmpty(value))
        return QStringLiteral("");
    // The part after the semicolon is for negative values and writes its own minus sign. The
    // percent sign is quoted to make it literal text.
    return NumberPicture(QStringLiteral("####.#####'%';-####.#####'%'")).format(clampDiscount(*value));
}

QString DecimalsManager::fmtInt(qint64 value) {
    return value == 0 ? QStringLiteral("") : QString::number(value);
}

QString DecimalsManager::fmtDate(const std::optional<OVDateTime>& value) {
    return fmtWallClock(value, QStringLiteral("dd/MM/yyyy"));
}

QString DecimalsManager::fmtDateTime(const std::optional<OVDateTime>& value) {
    return fmtWallClock(value, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString DecimalsManager::fmtDateTimeEx(const std::optional<OVDateTime>& value) {
    // A missing value takes the fmtDate() branch, which turns it into the empty text.
    return value && OVDateUtils::haveTime(*value) ? fmtDateTime(value) : fmtDate(value);
}

QString DecimalsManager::fmtIndirizzo(const QString& indirizzo, const QString& cap, const QString& comune,
                                      const QString& provincia, bool doppiaRiga, bool forGeo) {
    QString text = StringUtils::trimRight(indirizzo.isNull() ? QStringLiteral("") : indirizzo);
    // The separator is added only behind a street, so an address without one starts directly with
    // the postal code or the town.
    if (!text.isEmpty())
        text += doppiaRiga ? QStringLiteral("\n") : QStringLiteral(" ");
    if (StringUtils::isNotEmpty(cap))
        text += StringUtils::trim(cap) + (forGeo ? QStringLiteral(" ") : QStringLiteral(" - "));
    // The province is written only as an addition to the town, so without a town it is left out
    // too.
    if (StringUtils::isEmpty(comune))
        return text;
    text += StringUtils::trim(comune);
    if (StringUtils::isNotEmpty(provincia)) {
        const QString sigla = StringUtils::trim(provincia);
        text += forGeo ? QLatin1Char(' ') + sigla + QLatin1Char(' ')
                       : QStringLiteral(" (") + sigla + QLatin1Char(')');
    }
    return text;
}

QString DecimalsManager::fmtComune(const QString& comune, const QString& provincia) {
    QString text = StringUtils::trimRight(comune.isNull() ? QStringLiteral("") : comune);
    if (StringUtils::isNotEmpty(provincia))
        text += QStringLiteral(" (") + StringUtils::trim(provincia) + QLatin1Char(')');
    return text;
}

// Builds a picture with two parts, positive and negative, separated by a semicolon. Two fixed
// decimals with the euro sign give "€ ###,###,##0.00;€ -###,###,##0.00", so the minus stands
// between the sign and the digits. With 0 decimals there is no fraction at all and decimaliMinimi
// has no effect.
QString DecimalsManager::_makePicture(int decimals, int decimaliMinimi, bool dynamicDecimals,
                                      const QString& suffix, bool useCurrSymbol) {
    QString body = QStringLiteral("###,###,##0");
    if (decimals >= 1) {
        const QChar optional = dynamicDecimals ? QLatin1Char('#') : QLatin1Char('0');
        // The lower bound of 0 covers a minimum above the maximum: decimals 5 with a minimum of 6
        // gives six zeros and no optional digits, instead of a negative length.
        body += QLatin1Char('.') + QString(decimaliMinimi, QLatin1Char('0')) +
                QString(std::max(0, decimals - decimaliMinimi), optional);
    }
    const QString sign = useCurrSymbol ? QStringLiteral("€ ") : QString();
    return sign + body + suffix + QLatin1Char(';') + sign + QLatin1Char('-') + body + suffix;
}

QString DecimalsManager::_formatRounded(const QString& picture, double value, int decimals,
                                        bool emptyIfZero) {
    // Rounding comes before the zero test in _format, so 0.004 with two decimals counts as zero
    // and is left empty under emptyIfZero.
    return _format(picture, NumUtils::round(value, decimals), {}, emptyIfZero);
}

QString DecimalsManager::_format(const QString& picture, double value, const QString& customZero,
                                 bool emptyIfZero) {
    // This test must stay ahead of the finite check: under emptyIfZero a NaN counts as an empty
    // cell and is not reported, while an infinity goes on and is.
    if (emptyIfZero && (value == 0 || std::isnan(value)))
        return customZero.isNull() ? QStringLiteral("") : customZero;
    if (!std::isfinite(value)) {
        reportNotFinite(value);
        return QStringLiteral("");
    }
    return NumberPicture(picture).format(value);
}

void DecimalsManager::resetForTests() {
    notFiniteReported() = false;
}
