/*
 * Builds the SQL conditions that compare an article with columns that may hold a wildcard. An
 * ArticoloMatch carries either bound values, from of, or column names, from catalogueColumns or
 * pageColumns, and equalOrWildcard and annoOrAny treat both alike. For a whole page, pageRows
 * supplies the PG rows that the pageColumns conditions refer to, so the two belong in the same
 * statement. The order of the seven values is shared by the Field enum, of, columnsOf and
 * pageRows.
 */
#include "models/ArticoloMatch.h"

#include "core/StringUtils.h"
#include "models/Articoli.h"

#include <QStringBuilder>

namespace {
std::optional<SqlFragment> bound(const QString& value) {
    if (StringUtils::isEmpty(value))
        return std::nullopt;
    return SqlFragment::param(value);
}

// Built in one allocation (QStringBuilder): these conditions are made for every article of a page.
SqlFragment anyOf(const QString& wildcardText, const QString& column,
                  const std::optional<SqlFragment>& value) {
    // Without a value only the wildcard is tested; the brackets keep the OR together when the
    // condition is joined to others with AND.
    if (!value)
        return SqlFragment(QLatin1Char('(') % wildcardText % QLatin1Char(')'));
    return SqlFragment(QLatin1Char('(') % wildcardText % QLatin1String(" OR ") % column %
                           QLatin1String(" = ") % value->text() % QLatin1Char(')'),
                       value->values());
}
} // namespace

ArticoloMatch ArticoloMatch::of(const Articoli& articolo) {
    ArticoloMatch match;
    // Same order as Field, whose numbers index this array: Marca is 2, the third entry.
    match.m_values = {bound(articolo.codice),     bound(articolo.codStrutturato),
                      bound(articolo.marca),      bound(articolo.sottogruppoMerc),
                      bound(articolo.gruppoMerc), bound(articolo.fasciaSconto),
                      bound(articolo.stagione)};
    if (articolo.anno.value_or(0) != 0)
        match.m_anno = SqlFragment::param(*articolo.anno);
    return match;
}

ArticoloMatch ArticoloMatch::catalogueColumns() {
    return columnsOf(QStringLiteral("A."));
}

ArticoloMatch ArticoloMatch::pageColumns() {
    return columnsOf(QStringLiteral("PG."));
}

ArticoloMatch ArticoloMatch::columnsOf(const QString& alias) {
    ArticoloMatch match;
    match.m_values = {SqlFragment(alias + QLatin1String("codice")),
                      SqlFragment(alias + QLatin1String("codStrutturato")),
                      SqlFragment(alias + QLatin1String("marca")),
                      SqlFragment(alias + QLatin1String("sottogruppoMerc")),
                      SqlFragment(alias + QLatin1String("gruppoMerc")),
                      SqlFragment(alias + QLatin1String("fasciaSconto")),
                      SqlFragment(alias + QLatin1String("stagione"))};
    match.m_anno = SqlFragment(alias + QLatin1String("anno"));
    return match;
}

SqlFragment ArticoloMatch::pageRows(const QList<Articoli>& page) {
    QString text = QStringLiteral("WITH PG(i, codice, codStrutturato, marca, sottogruppoMerc, gruppoMerc, "
                                  "fasciaSconto, stagione, anno) AS (VALUES ");
    QVariantList values;
    // Nine per article: the position, seven values and the year, so a page of 3 binds 27.
    values.reserve(page.size() * 9);
    for (qsizetype i = 0; i < page.size(); ++i) {
        text += i == 0 ? QLatin1String("(?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       : QLatin1String(", (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const ArticoloMatch match = of(page.at(i));
        values << i;
        // An absent value is bound as NULL; in SQL an equality with NULL is never true, so such an
        // article matches through the wildcard alone.
        for (const auto& value : match.m_values)
            values << (value ? value->values().first() : QVariant());
        values << (match.m_anno ? match.m_anno->values().first() : QVariant());
    }
    return SqlFragment(text + QLatin1String(") "), values);
}

// For example, column C.marca with NullOnly on pageColumns gives (C.marca IS NULL OR C.marca =
// PG.marca).
SqlFragment ArticoloMatch::equalOrWildcard(const QString& column, Field field, Wildcard wildcard) const {
    const QString wildcardText =
        wildcard == Wildcard::NullOnly
            ? QString(column % QLatin1String(" IS NULL"))
            : QString(column % QLatin1String(" IS NULL OR ") % column % QLatin1String(" = ''"));
    return anyOf(wildcardText, column, m_values.at(static_cast<std::size_t>(field)));
}

SqlFragment ArticoloMatch::annoOrAny(const QString& column) const {
    return anyOf(column % QLatin1String(" IS NULL OR ") % column % QLatin1String(" = 0"), column, m_anno);
}
