/*
 * Builds the SQL for reading document headers as text with bound values; nothing is run here. The
 * read query sets up the aliases, and the list conditions and the order refer to two of them, "A"
 * and "CF", so they fit only behind that query. The conditions start from the device's own party
 * and are then narrowed with AND by search text, party, extra flag and state. The current
 * parameters and the show-extra switch are read at each call, so the same filters can give
 * different conditions later.
 */
#include "models/DocTSelect.h"

#include "core/Globals.h"
#include "core/StringUtils.h"
#include "data/Params.h"

#include <QStringList>

namespace {
// A missing key reads as false, so an absent filter and one switched off are the same here.
bool filterFlag(const QVariantMap& filters, const char* name) {
    return filters.value(QString::fromLatin1(name)).toBool();
}

// The accepted alternatives joined with OR; none accepted lets no row through.
SqlFragment anyAccepted(const QStringList& accepted) {
    // Without this an empty list would become "()", which is not valid SQL.
    if (accepted.isEmpty())
        return SqlFragment("1=0");
    // The parentheses keep the OR together when further conditions are joined with AND.
    return SqlFragment(QStringLiteral("(") + accepted.join(QStringLiteral(" OR ")) + QStringLiteral(")"));
}

SqlFragment docSearchWhere(const QString& searchText) {
    if (StringUtils::isEmpty(searchText))
        return {};
    // Codes are compared at their full width of five, so "12" finds the party "00012".
    const SqlFragment byCode("CF.codice = ?",
                             {StringUtils::padLeft(StringUtils::trim(searchText), 5, QStringLiteral("0"))});
    return SqlFragment("(") +
           StringUtils::conOR(byCode, StringUtils::toSqlWhere("CF.ragSociale", searchText)) +
           SqlFragment(")");
}

// The presence of "flagCF" decides, not its value. "cliFor" without it is ignored, because a code
// identifies a party only together with its kind.
SqlFragment docPartyWhere(const QVariantMap& filters) {
    if (!filters.contains(QStringLiteral("flagCF")))
        return {};
    SqlFragment where("A.flagCF = ?", {filters.value(QStringLiteral("flagCF")).toString()});
    if (filters.contains(QStringLiteral("cliFor")))
        where = StringUtils::conAND(where, SqlFragment("A.clienteFornitore = ?",
                                                       {filters.value(QStringLiteral("cliFor")).toString()}));
    return where;
}

// The alternatives are OR-ed, then each upload state not asked for is excluded again. With
// "stato_N" alone the result is flagConfermato = 0 and flagInviato none of -3, -2 and -1, so an
// unconfirmed header already marked as sent stays out.
SqlFragment statoWhere(const QVariantMap& filters) {
    const bool daInviare = filterFlag(filters, "stato_T");
    const bool inviati = filterFlag(filters, "stato_S");
    QStringList accepted;
    if (filterFlag(filters, "stato_N"))
        accepted << QStringLiteral("A.flagConfermato = 0");
    if (daInviare)
        accepted << QStringLiteral("(A.flagConfermato = -1 AND A.flagInviato IN (-3, -2))");
    if (inviati)
        accepted << QStringLiteral("A.flagInviato = -1");
    SqlFragment where = anyAccepted(accepted);
    if (!daInviare)
        where = StringUtils::conAND(where, SqlFragment("A.flagInviato NOT IN (-3, -2)"));
    if (!inviati)
        where = StringUtils::conAND(where, SqlFragment("A.flagInviato <> -1"));
    return where;
}

SqlFragment docExtraWhere(const QVariantMap& filters) {
    // With the switch off the two "flagExtra_" filters are not looked at. With it on, at least one
    // must be set or the list is empty.
    if (!globals().showExtra)
        return SqlFragment("A.flagExtra = 0");
    QStringList accepted;
    if (filterFlag(filters, "flagExtra_N"))
        accepted << QStringLiteral("A.flagExtra = 0");
    if (filterFlag(filters, "flagExtra_E"))
        accepted << QStringLiteral("A.flagExtra = -1");
    return anyAccepted(accepted);
}
} // namespace

// Destinations are matched on party key and code together; the code alone could pick up another
// party's destination. Payment, bank and destinations are outer joins, so a header without them is
// still read, with null descriptions. The text ends inside the last join, so whatever is appended
// must begin with a blank.
QString DocTSelect::readQuery() {
    return QStringLiteral(
        "SELECT A.*, T.flagPrimanota AS flagPrimanota, T.descrizione AS tipoDocDescrizione, "
        "CM.descrizione AS causaleMagDescrizione, CM.tipoMov AS causaleMagTipoMov, "
        "CF.ragSociale AS clienteFornitoreDescrizione, CF.codStrutturato AS clienteFornitoreCodStrutturato, "
        "CF.indirizzo AS clienteFornitoreIndirizzo, CF.cap AS clienteFornitoreCAP, "
        "CF.comune AS clienteFornitoreComune, CF.provincia AS clienteFornitoreProvincia, "
        "DD.nome AS destDiversaDescrizione, DD.indirizzo AS destDiversaIndirizzo, DD.cap AS destDiversaCAP, "
        "DD.comune AS destDiversaComune, DD.provincia AS destDiversaProvincia, "
        "DM.nome AS destMerceDescrizione, DM.indirizzo AS destMerceIndirizzo, DM.cap AS destMerceCAP, "
        "DM.comune AS destMerceComune, DM.provincia AS destMerceProvincia, "
        "P.descrizione AS pagamentoDescrizione, B.descrizione AS bancaDescrizione "
        "FROM DocT A "
        "INNER JOIN TipiDoc T ON A.tipoDoc = T.codice "
        "INNER JOIN CausaliMag CM ON A.causaleMag = CM.codice "
        "INNER JOIN ClientiFornitori CF ON A.clienteFornitoreKey = CF.fullKey "
        "LEFT OUTER JOIN Pagamenti P ON A.pagamento = P.codice "
        "LEFT OUTER JOIN DestDiverse DD ON A.clienteFornitoreKey = DD.fullKeyCliFor AND A.destDiversa = "
        "DD.codice "
        "LEFT OUTER JOIN DestDiverse DM ON A.clienteFornitoreKey = DM.fullKeyCliFor AND A.destMerce = "
        "DM.codice "
        "LEFT OUTER JOIN Banche B ON A.banca = B.codice");
}

// Filters: "flagCF" (with "cliFor") the party; "flagExtra" the stored flag; "stato_N" unconfirmed,
// "stato_T" queued or being sent, "stato_S" sent, OR-ed (none: no row); "flagExtra_N" fiscal and
// "flagExtra_E" off-the-books documents, only while the show-extra switch is on. A device bound to a
// party sees only that party's documents.
SqlFragment DocTSelect::listWhere(const QString& searchText, const QVariantMap& filters) {
    const auto params = Params::current();
    if (!params)
        return SqlFragment("1=0");
    SqlFragment where;
    // Joined with AND like the rest, so the filters can narrow the device's party but never widen
    // it.
    if (StringUtils::isNotEmpty(params->clienteFornitoreKey))
        where = SqlFragment("A.clienteFornitoreKey = ?", {params->clienteFornitoreKey});
    where = StringUtils::conAND(where, docSearchWhere(searchText));
    where = StringUtils::conAND(where, docPartyWhere(filters));
    // Stored flags are -1 for true, hence the conversion. Asking for true while the show-extra
    // switch is off gives no rows, since the last condition then demands 0.
    if (filters.contains(QStringLiteral("flagExtra")))
        where = StringUtils::conAND(
            where, SqlFragment("A.flagExtra = ?", {filterFlag(filters, "flagExtra") ? -1 : 0}));
    where = StringUtils::conAND(where, statoWhere(filters));
    return StringUtils::conAND(where, docExtraWhere(filters));
}

// Within a day the series ascend while the numbers descend: A 12, A 11, then B 7.
QString DocTSelect::listOrder() {
    return QStringLiteral(" ORDER BY A.giorno DESC, A.serieDoc, A.numeroDoc DESC");
}
