/*
 * Finds the offer terms that hold for an article on a day, either for one article or for a whole
 * page in a single query. Both lookups join the same pieces, the period test, the article
 * conditions and the ranking, so a change to one of those helpers reaches both. Each SqlFragment
 * carries its bound values with its text, so the order in which fragments are joined is also the
 * order of the values. The single lookup maps a full row through fromJson, while the page lookup
 * reads its columns by position.
 */
#include "models/Offerte.h"

#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "data/DbExecutor.h"
#include "data/SqliteStatement.h"
#include "models/Articoli.h"
#include "models/ArticoloMatch.h"
#include "models/LookupQueries.h"

namespace {
using MatchField = ArticoloMatch::Field;
// Passed to each text condition of makeWhereArticolo, so that an offer column holding an empty
// text still restricts the offer and only NULL opens it.
constexpr auto nullOnly = ArticoloMatch::Wildcard::NullOnly;

// A missing date is bound as NULL, so that no period holds.
QVariant offerDay(const std::optional<OVDateTime>& date) {
    return date ? QVariant(OVDateUtils::toSql(date, true)) : QVariant();
}

// Both ends are included, and the same day is bound twice, once for each marker. An offer whose
// start or end is NULL fails the comparison and is not found.
SqlFragment inPeriod(const std::optional<OVDateTime>& date) {
    const QVariant day = offerDay(date);
    return SqlFragment("OV.dataInizio <= ? AND OV.dataFine >= ?", {day, day});
}

// SQLite sorts NULL below every number, so with DESC an offer without `ordine` wins only when no
// matching offer has one. Between equal values the choice is left to the database.
const QString bestFirst = QStringLiteral(" ORDER BY OV.ordine DESC LIMIT 1");
} // namespace

std::optional<Offerte> Offerte::fromJson(const QVariantMap& row) {
    if (row.isEmpty())
        return std::nullopt;
    const JsonExtension json(row);
    Offerte record;
    record.codice = json.toNStr("codice");
    record.codiceArticolo = json.toNStr("codiceArticolo");
    record.dataInizio = json.toDateTime("dataInizio");
    record.dataFine = json.toDateTime("dataFine");
    record.prezzo = json.toDouble("prezzo");
    record.sconto1 = json.toDouble("sconto1");
    record.sconto2 = json.toDouble("sconto2");
    record.sconto3 = json.toDouble("sconto3");
    record.scontoValore = json.toDouble("scontoValore");
    record.qtaPrendi = json.toDouble("qtaPrendi");
    record.qtaPaghi = json.toDouble("qtaPaghi");
    record.gruppoMerc = json.toNStr("gruppoMerc");
    record.sottogruppoMerc = json.toNStr("sottogruppoMerc");
    record.marca = json.toNStr("marca");
    record.fasciaScontoArt = json.toNStr("fasciaScontoArt");
    record.stagione = json.toNStr("stagione");
    record.anno = json.toNInt("anno");
    record.ordine = json.toNInt("ordine");
    return record;
}

QCoro::Task<std::optional<CondizioniPrezzo>> Offerte::findPrezzo(std::optional<OVDateTime> date,
                                                                 Articoli articolo, DbExecutor* executor) {
    // The parts are combined with AND here because neither helper adds a leading or trailing one.
    const SqlFragment sql = SqlFragment("SELECT OV.* FROM Offerte OV WHERE ") + inPeriod(date) +
                            SqlFragment(" AND ") + makeWhereArticolo(ArticoloMatch::of(articolo)) +
                            SqlFragment(bestFirst);
    const auto row = LookupQueries::executor(executor).selectFirst(sql.text(), sql.values());
    const auto offerta = row ? fromJson(*row) : std::nullopt;
    if (!offerta)
        co_return std::nullopt;
    // Filled by position, so the order must follow the members of CondizioniPrezzo; findPrezzi
    // lists its columns in the same order.
    co_return CondizioniPrezzo{offerta->prezzo,       offerta->sconto1,   offerta->sconto2, offerta->sconto3,
                               offerta->scontoValore, offerta->qtaPrendi, offerta->qtaPaghi};
}

QList<std::optional<CondizioniPrezzo>> Offerte::findPrezzi(const std::optional<OVDateTime>& date,
                                                           const QList<Articoli>& page,
                                                           DbExecutor& executor) {
    // One empty entry per article, so an article for which the query gives no row keeps "no offer"
    // at its own position.
    QList<std::optional<CondizioniPrezzo>> found(page.size());
    if (page.isEmpty())
        return found;
    // CROSS JOIN keeps the page outside: each article's offer is then picked once, by row id.
    const SqlFragment sql =
        ArticoloMatch::pageRows(page) +
        SqlFragment("SELECT PG.i, OV.prezzo, OV.sconto1, OV.sconto2, OV.sconto3, OV.scontoValore, "
                    "OV.qtaPrendi, OV.qtaPaghi FROM PG CROSS JOIN Offerte OV WHERE OV.rowid = "
                    "(SELECT OV.rowid FROM Offerte OV WHERE ") +
        inPeriod(date) + SqlFragment(" AND ") + makeWhereArticolo(ArticoloMatch::pageColumns()) +
        SqlFragment(bestFirst + QLatin1Char(')'));
    // Column 0 is the article's position in the page and is used directly as the index; columns 1
    // to 7 follow the SELECT list, so the two must be changed together. Where no offer matches,
    // the sub-select gives NULL, the rowid comparison fails and no row arrives.
    executor.selectEach(sql.text(), sql.values(), [&found](const SqliteStatement& row) {
        found[row.integer(0)] = CondizioniPrezzo{row.real(1), row.real(2), row.real(3), row.real(4),
                                                 row.real(5), row.real(6), row.real(7)};
    });
    return found;
}

// All the conditions must hold together, each by equality or by a NULL column. An offer with only
// `marca` filled thus covers every article of that brand, and one with all of them NULL covers
// every article.
SqlFragment Offerte::makeWhereArticolo(const ArticoloMatch& articolo) {
    SqlFragment where = articolo.equalOrWildcard("OV.codiceArticolo", MatchField::Codice, nullOnly);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("OV.marca", MatchField::Marca, nullOnly);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("OV.sottogruppoMerc", MatchField::SottogruppoMerc, nullOnly);
    where +=
        SqlFragment(" AND ") + articolo.equalOrWildcard("OV.gruppoMerc", MatchField::GruppoMerc, nullOnly);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("OV.fasciaScontoArt", MatchField::FasciaSconto, nullOnly);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("OV.stagione", MatchField::Stagione, nullOnly);
    where += SqlFragment(" AND ") + articolo.annoOrAny("OV.anno");
    return where;
}

// Without a ranking, the code returned is that of some matching offer, not necessarily the one
// findPrezzo would apply.
SqlFragment Offerte::firstCodiceForList() {
    return SqlFragment("(SELECT OV.codice FROM Offerte OV WHERE ") +
           makeWhereArticolo(ArticoloMatch::catalogueColumns()) + SqlFragment(" LIMIT 1)");
}
