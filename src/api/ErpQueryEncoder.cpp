/*
 * Builds the query string that ErpHttpClient puts in the address. encode() asks valueText() for
 * the plain text of each value, which hands reals and date-times to their own writers, and
 * percent-encodes the result afterwards, so the writers return unescaped text.
 */
#include "api/ErpQueryEncoder.h"

#include "core/JsonUtils.h"
#include "core/OVDateTime.h"

#include <QStringList>
#include <QUrl>
#include <cmath>

namespace {
// Separators inside a text are escaped too: "a&b" becomes "a%26b" and cannot start a new pair.
QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString threeDigits(int value) {
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}
} // namespace

QString ErpQueryEncoder::encode(const ErpQuery& query) {
    QStringList pairs;
    for (const auto& [key, value] : query) {
        // Null and empty differ here: a null text writes "note", an empty one writes "note=".
        const QString text = valueText(value);
        pairs << (text.isNull() ? percentEncoded(key)
                                : percentEncoded(key) + QLatin1Char('=') + percentEncoded(text));
    }
    return pairs.join(QLatin1Char('&'));
}

QString ErpQueryEncoder::valueText(const QVariant& value) {
    // A variant holding a null QString also ends as a null text, through toString() below.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    default:
        if (value.metaType() == QMetaType::fromType<OVDateTime>())
            return dateTimeText(value.value<OVDateTime>());
        return value.toString();
    }
}

QString ErpQueryEncoder::dateTimeText(const OVDateTime& value) {
    // Milliseconds 45 with microseconds 7 end in ".045007"; with microseconds 0 they end in
    // ".045".
    QString text = JsonUtils::isoDate(value.year(), value.month(), value.day()) + QLatin1Char(' ') +
                   JsonUtils::isoTime(value.hour(), value.minute(), value.second()) + QLatin1Char('.') +
                   threeDigits(value.millisecond());
    if (value.microsecond() != 0)
        text += threeDigits(value.microsecond());
    return value.isUtc() ? text + QLatin1Char('Z') : text;
}

QString ErpQueryEncoder::realText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Writes 3 as "3.0". From 1e21 upwards the general format takes over and gives "1e+21"; 0.1
    // has a fraction and stays "0.1".
    if (value == std::trunc(value) && std::abs(value) < 1e21)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
