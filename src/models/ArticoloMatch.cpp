#include "models/ArticoloMatch.h"

#include "core/StringUtils.h"
#include "models/Articoli.h"

namespace {
std::optional<SqlFragment> bound(const QString& value) {
    if (StringUtils::isEmpty(value))
        return std::nullopt;
    return SqlFragment::param(value);
}

SqlFragment anyOf(const QString& wildcardText, const QString& column,
                  const std::optional<SqlFragment>& value) {
    if (!value)
        return SqlFragment(QStringLiteral("(%1)").arg(wildcardText));
    return SqlFragment(QStringLiteral("(%1 OR %2 = ").arg(wildcardText, column)) + *value + SqlFragment(")");
}
} // namespace

ArticoloMatch ArticoloMatch::of(const Articoli& articolo) {
    ArticoloMatch match;
    match.m_values = {bound(articolo.codice),     bound(articolo.codStrutturato),
                      bound(articolo.marca),      bound(articolo.sottogruppoMerc),
                      bound(articolo.gruppoMerc), bound(articolo.fasciaSconto),
                      bound(articolo.stagione)};
    if (articolo.anno.value_or(0) != 0)
        match.m_anno = SqlFragment::param(*articolo.anno);
    return match;
}

ArticoloMatch ArticoloMatch::catalogueColumns() {
    ArticoloMatch match;
    match.m_values = {SqlFragment("A.codice"),     SqlFragment("A.codStrutturato"),
                      SqlFragment("A.marca"),      SqlFragment("A.sottogruppoMerc"),
                      SqlFragment("A.gruppoMerc"), SqlFragment("A.fasciaSconto"),
                      SqlFragment("A.stagione")};
    match.m_anno = SqlFragment("A.anno");
    return match;
}

SqlFragment ArticoloMatch::equalOrWildcard(const QString& column, Field field, Wildcard wildcard) const {
    const QString wildcardText = wildcard == Wildcard::NullOnly
                                     ? QStringLiteral("%1 IS NULL").arg(column)
                                     : QStringLiteral("%1 IS NULL OR %1 = ''").arg(column);
    return anyOf(wildcardText, column, m_values.at(static_cast<std::size_t>(field)));
}

SqlFragment ArticoloMatch::annoOrAny(const QString& column) const {
    return anyOf(QStringLiteral("%1 IS NULL OR %1 = 0").arg(column), column, m_anno);
}
