/*
 * Reads one value per call from a map or a row and converts it by a switch on its VariantKind.
 * Where the kind does not fit, passOver decides the outcome: with a set of unreadable keys it
 * records the key and the reader goes on as if the value were missing. Without that set, the
 * strict readers throw JsonTypeError, while toNInt and toNDouble give none for a text or a
 * boolean.
 */
#include "core/JsonExtension.h"

#include "core/BoolUtils.h"
#include "core/JsonTypeError.h"
#include "core/JsonUtils.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "core/VariantKind.h"

#include <cmath>
#include <limits>

namespace {
JsonTypeError wrongKind(const QString& key, const QString& expected, const QVariant& value) {
    return JsonTypeError(key, expected, QString::fromLatin1(value.typeName()));
}

// Takes an optional sign, then decimal or "0x" digits: "-0x1F" loses its sign and prefix, "1F"
// reads as 31 and the result is -31.
std::optional<qint64> parseIntegerLiteral(const QString& text) {
    QString digits = StringUtils::trim(text);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative || digits.startsWith(QLatin1Char('+')))
        digits.remove(0, 1);
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    // Checked by hand because toLongLong would take a second sign, as in "--5". Empty digits pass
    // here and fail in the conversion.
    const bool plain = std::all_of(digits.cbegin(), digits.cend(), [base](QChar c) {
        return c.isDigit() ? c.unicode() < 128 : base == 16 && QStringLiteral("abcdefABCDEF").contains(c);
    });
    bool ok = false;
    const qint64 magnitude = plain ? digits.toLongLong(&ok, base) : 0;
    if (!ok)
        return std::nullopt;
    return negative ? -magnitude : magnitude;
}

qint64 truncateToInteger(double value) {
    // The literal is 2^63 once stored as a double. Casting that or more to qint64 is undefined, so
    // both ends saturate.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}
} // namespace

bool JsonExtension::passOver(const QString& key) const {
    if (!m_unreadable)
        return false;
    m_unreadable->insert(key);
    return true;
}

QString JsonExtension::toNStr(const QString& key) const {
    const QVariant v = value(key);
    switch (VariantKind::of(v)) {
    case VariantKind::Null:
        return QString();
    case VariantKind::Integer:
        return QString::number(v.toLongLong());
    case VariantKind::Text:
        return v.toString();
    default:
        if (passOver(key))
            return QString();
        throw wrongKind(key, QStringLiteral("testo"), v);
    }
}

QString JsonExtension::toStr(const QString& key) const {
    const QString text = toNStr(key);
    // A null text becomes an empty one, so this reader, unlike toNStr, does not tell a missing key
    // from an empty text.
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<qint64> JsonExtension::toNInt(const QString& key) const {
    const QVariant v = value(key);
    switch (VariantKind::of(v)) {
    case VariantKind::Integer:
        return v.toLongLong();
    case VariantKind::Real:
        // Only a lenient reading stops here. In a strict one a finite 1e30 goes on and saturates
        // at the largest integer, while NaN and infinities throw below.
        if (!NumUtils::fitsInteger(v.toDouble()) && passOver(key))
            return std::nullopt;
        if (!std::isfinite(v.toDouble()))
            throw wrongKind(key, QStringLiteral("numero finito"), v);
        return truncateToInteger(v.toDouble());
    case VariantKind::Null:
        return std::nullopt;
    default:
        // No throw even in a strict reading; the call only notes the key.
        passOver(key);
        return std::nullopt;
    }
}

qint64 JsonExtension::toInt(const QString& key, qint64 def) const {
    const QVariant v = value(key);
    switch (VariantKind::of(v)) {
    case VariantKind::Null:
        return def;
    case VariantKind::Integer:
        return v.toLongLong();
    case VariantKind::Text:
        if (const std::optional<qint64> parsed = parseIntegerLiteral(v.toString()))
            return *parsed;
        // A text that is no integer gives the default in both readings, so the result of the call
        // is not needed.
        passOver(key);
        return def;
    // A Real lands here too and throws in a strict reading, although toNInt would truncate it.
    default:
        if (passOver(key))
            return def;
        throw wrongKind(key, QStringLiteral("intero"), v);
    }
}

std::optional<double> JsonExtension::toNDouble(const QString& key) const {
    const QVariant v = value(key);
    if (VariantKind::isNumber(v))
        return v.toDouble();
    if (VariantKind::of(v) != VariantKind::Null)
        passOver(key);
    return std::nullopt;
}

double JsonExtension::toDouble(const QString& key, double def) const {
    return toNDouble(key).value_or(def);
}

bool JsonExtension::toBool(const QString& key) const {
    const QVariant v = value(key);
    switch (VariantKind::of(v)) {
    case VariantKind::Null:
        return false;
    case VariantKind::Bool:
        return v.toBool();
    default:
        if (passOver(key))
            return false;
        throw wrongKind(key, QStringLiteral("booleano"), v);
    }
}

bool JsonExtension::toFlag(const QString& key, int def, bool forApi, bool forClone) const {
    const QVariant v = value(key);
    const VariantKind::Kind kind = VariantKind::of(v);
    const bool stored = !forApi && !forClone;
    // A missing flag counts as readable, so its key is not noted.
    const bool readable =
        kind == VariantKind::Null || (stored ? VariantKind::isNumber(v) : kind == VariantKind::Bool);
    // passOver runs only for an unreadable flag. When it gives true, decode gets a null instead;
    // in a strict reading decode gets the value as it is.
    return BoolUtils::decode(!readable && passOver(key) ? QVariant() : v, def, forApi, forClone);
}

std::optional<OVDateTime> JsonExtension::toDateTime(const QString& key) const {
    return JsonUtils::toDateTime(value(key));
}
