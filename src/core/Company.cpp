/*
 * Converts a company to and from its JSON form and derives the file-system name from its name.
 * Reading is strict about types but lenient about gaps: a missing or null member becomes none,
 * while a wrong type throws and no company results. Writing puts null for each empty optional,
 * which reading turns back into none, so a stored company survives the round trip.
 */
#include "core/Company.h"

#include <QJsonValue>
#include <stdexcept>

namespace {
[[noreturn]] void wrongCompanyKind(const QString& key) {
    throw std::invalid_argument(QStringLiteral("Company: \"%1\" has the wrong kind").arg(key).toStdString());
}

// The value under `key`, none when missing or null; a value of another type fails the record.
std::optional<QJsonValue> present(const QJsonObject& json, const QString& key, QJsonValue::Type type) {
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.type() != type)
        wrongCompanyKind(key);
    return value;
}

std::optional<QString> optionalMember(const QJsonObject& json, const QString& key) {
    const auto value = present(json, key, QJsonValue::String);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<bool> optionalBool(const QJsonObject& json, const QString& key) {
    const auto value = present(json, key, QJsonValue::Bool);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

QJsonValue toJsonValue(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue();
}

// Letters and digits are compared by ASCII range, so accented letters are dropped, whereas white
// space follows Unicode and a no-break space is kept.
bool keptInPath(QChar c) {
    const char16_t u = c.unicode();
    const bool asciiWord =
        (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
    return asciiWord || c.isSpace();
}
} // namespace

// Members are initialised in the order the class declares them. The name comes before the
// description there, so it is made from the parameter while that still holds its text; declaring
// them the other way round would read it after the move.
Company::Company(QString description, std::optional<QString> host, std::optional<QString> localHost,
                 std::optional<bool> tunnel2)
    : name(description.toLower()), description(std::move(description)), host(std::move(host)),
      localHost(std::move(localHost)), tunnel2(tunnel2) {}

Company Company::forMobile(QString description, std::optional<QString> host,
                           std::optional<QString> localHost) {
    // The last value is false rather than none, so toJson() writes a boolean and not null.
    return Company(std::move(description), std::move(host), std::move(localHost), false);
}

Company Company::fromJson(const QJsonObject& json) {
    Company company(optionalMember(json, QStringLiteral("description")).value_or(QString()),
                    optionalMember(json, QStringLiteral("host")),
                    optionalMember(json, QStringLiteral("localHost")),
                    optionalBool(json, QStringLiteral("tunnel2")));
    // An entry without a name (never written by toJson) keeps the derived one rather than an empty
    // name, which would share its database file with every other such entry.
    if (const auto stored = optionalMember(json, QStringLiteral("name")))
        company.name = *stored;
    return company;
}

QJsonObject Company::toJson() const {
    return QJsonObject{
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), description},
        {QStringLiteral("host"), toJsonValue(host)},
        {QStringLiteral("localHost"), toJsonValue(localHost)},
        {QStringLiteral("tunnel2"), tunnel2 ? QJsonValue(*tunnel2) : QJsonValue()},
    };
}

// The description "Caffè Nord S.r.l." gives the name "caffè nord s.r.l." and the path "caff nord
// srl". A name made only of dropped characters gives an empty path.
QString Company::path() const {
    QString result;
    result.reserve(name.size());
    for (const QChar c : name)
        if (keptInPath(c))
            result.append(c);
    return result;
}
