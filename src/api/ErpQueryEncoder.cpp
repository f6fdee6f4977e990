#include "api/ErpQueryEncoder.h"

#include <QStringList>
#include <QUrl>
#include <cmath>

namespace {
QString percentEncoded(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString ErpQueryEncoder::encode(const ErpQuery& query) {
    QStringList pairs;
    for (const auto& [key, value] : query) {
        const QString text = valueText(value);
        pairs << (text.isNull() ? percentEncoded(key)
                                : percentEncoded(key) + QLatin1Char('=') + percentEncoded(text));
    }
    return pairs.join(QLatin1Char('&'));
}

QString ErpQueryEncoder::valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(value.toDouble());
    default:
        return value.toString();
    }
}

QString ErpQueryEncoder::realText(double value) {
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == std::trunc(value) && std::abs(value) < 1e21)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
