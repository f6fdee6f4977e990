#pragma once

#include "core/SqlFragment.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class Articoli;

// The article values that offers and contracts are matched against: the bound values of one article, or
// the columns of the catalogue's article row (alias "A") when the match runs as a correlated sub-select.
class ArticoloMatch {
public:
    enum class Field { Codice, CodStrutturato, Marca, SottogruppoMerc, GruppoMerc, FasciaSconto, Stagione };
    // What a condition column holds when it matches any article.
    enum class Wildcard { NullOnly, EmptyOrNull };

    // An empty value (or a year of 0) counts as no value.
    static ArticoloMatch of(const Articoli& articolo);
    static ArticoloMatch catalogueColumns();
    // The columns of the rows of pageRows (alias "PG"), for a sub-select correlated with a page's article.
    static ArticoloMatch pageColumns();
    // "WITH PG(i, ...) AS (VALUES ...) ": for each article its position in the page and its values, NULL
    // where it has none, so that a row matches exactly what that article's own bound values match.
    static SqlFragment pageRows(const QList<Articoli>& page);

    // The column holds the wildcard or equals the article's value; an article without the value matches
    // the wildcard only.
    SqlFragment equalOrWildcard(const QString& column, Field field, Wildcard wildcard) const;
    // The column is NULL or 0, or equals the article's year.
    SqlFragment annoOrAny(const QString& column) const;

private:
    // The columns of a table or sub-select, the alias given with its dot.
    static ArticoloMatch columnsOf(const QString& alias);

    std::array<std::optional<SqlFragment>, 7> m_values;
    std::optional<SqlFragment> m_anno;
};
