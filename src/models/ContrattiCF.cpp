/*
 * Finds the price terms that a contract grants for an article by building one SQL condition and
 * letting the database pick a single row. The condition has a header half for party, period, list
 * and seat, and a detail half for article and quantity. The builders for one loaded article, a
 * page of articles and the catalogue list differ in where the article values come from; the
 * condition and the ordering are shared, so they agree on the winning row. Each fragment carries
 * its bound values with its text, so fragments must be joined in the order in which their
 * placeholders appear.
 */
#include "models/ContrattiCF.h"

#include "core/BoolUtils.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "data/SqliteStatement.h"
#include "models/Articoli.h"
#include "models/ArticoloMatch.h"
#include "models/ClientiFornitori.h"
#include "models/LookupQueries.h"

namespace {
using Field = ArticoloMatch::Field;
// A contract row may leave a text column open with an empty string or with NULL; the detail
// conditions below must accept both forms.
constexpr auto emptyOrNull = ArticoloMatch::Wildcard::EmptyOrNull;

// The column is empty or NULL, or equals the value when there is one.
SqlFragment anyOrEqual(const QString& column, const QString& value) {
    // Without a value, just the rows that leave the column open match: with no list given, a row
    // reserved for list "L1" is refused rather than accepted.
    if (StringUtils::isEmpty(value))
        return SqlFragment(QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column));
    // The column name becomes part of the SQL text and the value is bound, so callers pass fixed
    // column names here.
    return SqlFragment(QStringLiteral("(%1 IS NULL OR %1 = '' OR %1 = ?)").arg(column), {value});
}

// A missing date is bound as NULL, so that no period holds.
QVariant dayOf(const std::optional<OVDateTime>& date) {
    // A comparison with NULL is never true in SQL, so a lookup without a date finds no contract at
    // all.
    return date ? QVariant(OVDateUtils::toSql(date, true)) : QVariant();
}

// The conditions are joined with AND: a row that fills both marca and stagione needs the article
// to match on both, while a row that fills neither leaves them out of the choice.
SqlFragment dettaglio(const ArticoloMatch& articolo, double qta) {
    SqlFragment where = articolo.equalOrWildcard("CC.codiceArticolo", Field::Codice, emptyOrNull);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("CC.codiceArticoloStr", Field::CodStrutturato, emptyOrNull);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("CC.marca", Field::Marca, emptyOrNull);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("CC.sottogruppoMerc", Field::SottogruppoMerc, emptyOrNull);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("CC.gruppoMerc", Field::GruppoMerc, emptyOrNull);
    where += SqlFragment(" AND ") +
             articolo.equalOrWildcard("CC.fasciaScontoArt", Field::FasciaSconto, emptyOrNull);
    where += SqlFragment(" AND ") + articolo.equalOrWildcard("CC.stagione", Field::Stagione, emptyOrNull);
    where += SqlFragment(" AND ") + articolo.annoOrAny("CC.anno");
    // Without a positive quantity the minimum is not tested. A row with qtaMin 10 is therefore
    // accepted for quantity 0, refused for 5 and accepted again from 10 up.
    if (qta > 0)
        where += SqlFragment(" AND (CC.qtaMin = 0 OR CC.qtaMin <= ?)", {qta});
    return where;
}

// Shared by the lookups so that they choose the same contract. It names the alias CC, which any
// query ending with it must use, and its LIMIT 1 lets the sub-selects below stand for a single row
// id.
const QString orderBy = QStringLiteral(" ORDER BY CC._Order1, CC._Order2 LIMIT 1");
} // namespace

std::optional<ContrattiCF> ContrattiCF::fromJson(const QVariantMap& row) {
    // An empty map must not become a record of defaults, which would look like a real contract
    // with price 0 and no discounts.
    if (row.isEmpty())
        return std::nullopt;
    const JsonExtension json(row);
    ContrattiCF record;
    record.seriale = json.toNStr("seriale");
    record.rowNum = json.toNInt("rowNum");
    record.flagCF = json.toNStr("flagCF");
    record.dataInizio = json.toDateTime("dataInizio");
    record.dataFine = json.toDateTime("dataFine");
    record.codiceCF = json.toNStr("codiceCF");
    record.sede = json.toNStr("sede");
    record.fasciaScontoCF = json.toNStr("fasciaScontoCF");
    record.listino = json.toNStr("listino");
    record.codiceArticolo = json.toNStr("codiceArticolo");
    record.codiceArticoloStr = json.toNStr("codiceArticoloStr");
    record.marca = json.toNStr("marca");
    record.gruppoMerc = json.toNStr("gruppoMerc");
    record.sottogruppoMerc = json.toNStr("sottogruppoMerc");
    record.fasciaScontoArt = json.toNStr("fasciaScontoArt");
    record.stagione = json.toNStr("stagione");
    record.anno = json.toNInt("anno");
    record.prezzo = json.toDouble("prezzo");
    record.sconto1 = json.toDouble("sconto1");
    record.sconto2 = json.toDouble("sconto2");
    record.sconto3 = json.toDouble("sconto3");
    record.onlySconti = BoolUtils::decode(row.value("onlySconti"));
    record.qtaMin = json.toDouble("qtaMin");
    return record;
}

// Runs the full condition for one loaded article and copies the price and the three discounts of
// the winning row.
QCoro::Task<std::optional<CondizioniPrezzo>>
ContrattiCF::findPrezzo(std::optional<OVDateTime> date, Articoli articolo,
                        std::optional<ClientiFornitori> clienteFornitore, QString listino,
                        DbExecutor* executor, double qta) {
    // Points into the coroutine's own parameter, so it stays valid for the whole call. Null stands
    // for no party, which the header condition treats as a customer without a code.
    const ClientiFornitori* party = clienteFornitore ? &*clienteFornitore : nullptr;
    const SqlFragment sql = SqlFragment("SELECT CC.* FROM ContrattiCF CC WHERE ") +
                            _makeWhereFull(date, articolo, listino, party, qta) + SqlFragment(orderBy);
    const auto row = LookupQueries::executor(executor).selectFirst(sql.text(), sql.values());
    const auto contratto = row ? fromJson(*row) : std::nullopt;
    // No contract is told apart from a contract with price 0, which still grants its discounts.
    if (!contratto)
        co_return std::nullopt;
    CondizioniPrezzo prezzo;
    prezzo.prezzo = contratto->prezzo;
    prezzo.sconto1 = contratto->sconto1;
    prezzo.sconto2 = contratto->sconto2;
    prezzo.sconto3 = contratto->sconto3;
    co_return prezzo;
}

// The page becomes the row source PG, and for each of its rows a sub-select picks the winning
// contract. Inside the sub-select CC names the candidate rows and hides the outer CC, which is
// then fixed to the chosen row id.
QList<std::optional<CondizioniPrezzo>> ContrattiCF::findPrezzi(const std::optional<OVDateTime>& date,
                                                               const QList<Articoli>& page,
                                                               const ClientiFornitori* clienteFornitore,
                                                               const QString& listino, DbExecutor& executor,
                                                               double qta) {
    // One empty slot per article, so the result has the size of the page. If just the second of
    // three articles has a contract, slots 0 and 2 stay empty.
    QList<std::optional<CondizioniPrezzo>> found(page.size());
    if (page.isEmpty())
        return found;
    // CROSS JOIN keeps the page outside: each article's row is then picked once, by row id.
    const SqlFragment sql =
        ArticoloMatch::pageRows(page) +
        SqlFragment("SELECT PG.i, CC.prezzo, CC.sconto1, CC.sconto2, CC.sconto3 FROM PG CROSS JOIN "
                    "ContrattiCF CC WHERE CC.rowid = (SELECT CC.rowid FROM ContrattiCF CC WHERE ") +
        makeWhereFullEx(date, listino, clienteFornitore, ArticoloMatch::pageColumns(), qta) +
        SqlFragment(orderBy + QLatin1Char(')'));
    // Columns are read by index in the order of the SELECT: 0 is the position in the page, 1 the
    // price, 2 to 4 the discounts. Both places must change together.
    executor.selectEach(sql.text(), sql.values(), [&found](const SqliteStatement& row) {
        CondizioniPrezzo prezzo;
        prezzo.prezzo = row.real(1);
        prezzo.sconto1 = row.real(2);
        prezzo.sconto2 = row.real(3);
        prezzo.sconto3 = row.real(4);
        found[row.integer(0)] = prezzo;
    });
    return found;
}

// With no party the lookup falls back to customer contracts that name neither a party code nor a
// discount band.
SqlFragment ContrattiCF::makeWhereTestata(const std::optional<OVDateTime>& date,
                                          const ClientiFornitori* clienteFornitore, const QString& listino) {
    // Bound against both ends of the period with <= and >=, so a day equal to dataInizio or
    // dataFine still counts.
    const QVariant day = dayOf(date);
    // While no parameters are loaded the seat is empty, and just the contracts that leave sede
    // open can match.
    const auto params = Params::current();
    SqlFragment where("CC.flagCF = ?", {clienteFornitore ? clienteFornitore->flagCF() : QStringLiteral("C")});
    where += SqlFragment(" AND CC.dataInizio <= ? AND CC.dataFine >= ?", {day, day});
    where += SqlFragment(" AND ") +
             anyOrEqual("CC.codiceCF", clienteFornitore ? clienteFornitore->codice() : QString());
    where += SqlFragment(" AND ") +
             anyOrEqual("CC.fasciaScontoCF", clienteFornitore ? clienteFornitore->fasciaSconto : QString());
    where += SqlFragment(" AND ") + anyOrEqual("CC.listino", listino);
    where += SqlFragment(" AND ") + anyOrEqual("CC.sede", params ? params->sede : QString());
    return where;
}

SqlFragment ContrattiCF::makeWhereFullEx(const std::optional<OVDateTime>& date, const QString& listino,
                                         const ClientiFornitori* clienteFornitore,
                                         const ArticoloMatch& articolo, double qta) {
    return makeWhereTestata(date, clienteFornitore, listino) + SqlFragment(" AND ") +
           dettaglio(articolo, qta);
}

SqlFragment ContrattiCF::_makeWhereFull(const std::optional<OVDateTime>& date, const Articoli& articolo,
                                        const QString& listino, const ClientiFornitori* clienteFornitore,
                                        double qta) {
    return makeWhereFullEx(date, listino, clienteFornitore, ArticoloMatch::of(articolo), qta);
}

SqlFragment ContrattiCF::makeWhereList(const std::optional<OVDateTime>& date, const QString& listino,
                                       const ClientiFornitori* clienteFornitore, double qta) {
    return makeWhereFullEx(date, listino, clienteFornitore, ArticoloMatch::catalogueColumns(), qta);
}

// The parentheses let the text stand as a value inside a larger query. Its placeholders come with
// it, so the outer query must join this fragment at the point where the text belongs.
SqlFragment ContrattiCF::firstRowIdForList(const std::optional<OVDateTime>& date, const QString& listino,
                                           const ClientiFornitori* clienteFornitore, double qta) {
    return SqlFragment("(SELECT CC.rowid FROM ContrattiCF CC WHERE ") +
           makeWhereList(date, listino, clienteFornitore, qta) + SqlFragment(orderBy + QStringLiteral(")"));
}
