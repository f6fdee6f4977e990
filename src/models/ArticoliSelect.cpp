/*
 * Builds the SQL text and bound values of the article row, in pieces that callers join together.
 * columnList pairs each output name with its expression, columns writes them as a SELECT, and from
 * adds the joins whose aliases those expressions use. Both halves must therefore get the same
 * context and offer flag, and the pre-order setting must not change between them. The byCodice
 * overloads close the statement with a condition on one code.
 */
#include "models/ArticoliSelect.h"

#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/ContrattiCF.h"
#include "models/Offerte.h"

#include <array>
#include <utility>

namespace {
using Column = ArticoliSelect::Column;

// The columns between the VAT code and the pre-order, each the name and its source.
const std::array<std::pair<const char*, const char*>, 44> articleColumns = {{
    {"esistenza", "S.esistenza"},
    {"esistenzaFisc", "S.esistenzaFisc"},
    {"disponibilita", "S.disponibilita"},
    {"disponibilitaFisc", "S.disponibilitaFisc"},
    {"fasciaSconto", "A.fasciaSconto"},
    {"fornitore", "A.fornitore"},
    {"enabled", "A.enabled"},
    {"marca", "A.marca"},
    {"haveImages", "A.haveImages"},
    {"attributo1", "A.attributo1"},
    {"attributo2", "A.attributo2"},
    {"attributo3", "A.attributo3"},
    {"posizione", "A.posizione"},
    {"inventario", "A.inventario"},
    {"lottoTipo", "A.lottoTipo"},
    {"lottoAuto", "A.lottoAuto"},
    {"ordinato", "S.ordinato"},
    {"impegnato", "S.impegnato"},
    {"barcodeDef", "A.barcodeDef"},
    {"gruppoMerc", "A.gruppoMerc"},
    {"sottogruppoMerc", "A.sottogruppoMerc"},
    {"stagione", "A.stagione"},
    {"anno", "A.anno"},
    {"taglia", "A.taglia"},
    {"colore", "A.colore"},
    {"percentualeIVA", "I.percentuale"},
    {"fornitoreDescrizione", "F.ragSociale"},
    {"marcaDescrizione", "M.descrizione"},
    {"codiceIVADescrizione", "I.descrizione"},
    {"unitaMisura2", "A.unitaMisura2"},
    {"fattoreConv", "A.fattoreConv"},
    {"informativa", "A.informativa"},
    {"imageId", "0"},
    {"tipoArt", "A.tipoArt"},
    {"flagDBA", "A.flagDBA"},
    {"flagConf", "A.flagConf"},
    {"unitaMisuraConf", "A.umConf"},
    {"pzXConf", "A.pzXConf"},
    {"lottoRiordino", "A.lottoRiordino"},
    {"imagesCount", "A.imagesCount"},
    {"idPreOrdine", "PO.id"},
    {"qtaPreOrdine", "PO.quantita"},
    {"categoria", "CT.codice"},
    {"categoriaDescrizione", "CT.descrizione"},
}};

Column column(const char* name, SqlFragment expression) {
    return {QString::fromLatin1(name), std::move(expression)};
}

// The party's code, else the document's, else none (the article's own column applies).
QString codiceIVAContesto(const ContestoPrezzo& contesto) {
    // An empty code on the party does not stop the search. With an empty party code and "22" on
    // the document the result is "22", and with "10" on the party the document is not looked at.
    if (contesto.clienteFornitore && StringUtils::isNotEmpty(contesto.clienteFornitore->codiceIVA))
        return contesto.clienteFornitore->codiceIVA;
    if (contesto.docT && StringUtils::isNotEmpty(contesto.docT->codiceIVA))
        return contesto.docT->codiceIVA;
    return QString();
}

// One context code replaces both the sales and the purchase column: with "10" on the party, both
// expressions become a parameter bound to "10". Only a null string means that no code was found
// and the article's column is used.
SqlFragment codiceIVAOr(const ContestoPrezzo& contesto, const char* articleColumn) {
    const QString codice = codiceIVAContesto(contesto);
    return codice.isNull() ? SqlFragment(articleColumn) : SqlFragment::param(codice);
}

const ClientiFornitori* selectedParty(const ContestoPrezzo& contesto) {
    // The pointer refers into the context, so it is valid only as long as that context lives.
    return contesto.clienteFornitore ? &*contesto.clienteFornitore : nullptr;
}
} // namespace

QString ArticoliSelect::magazzinoCorrente() {
    const auto params = Params::current();
    if (!params)
        return QString();
    // The test is for null, not for empty: a current warehouse that is set but empty still wins
    // over the default.
    return params->currentMagazzino.isNull() ? params->magazzinoDef : params->currentMagazzino;
}

QString ArticoliSelect::paddedCodice(const QString& codice) {
    const QString trimmed = StringUtils::trim(codice);
    // For example " 12 " becomes "00012", while "1234567" is longer than five characters and is
    // only trimmed.
    return trimmed.size() >= 5 ? trimmed : StringUtils::padLeft(trimmed, 5, QStringLiteral("0"));
}

SqlFragment ArticoliSelect::codiceIVAVendita(const ContestoPrezzo& contesto) {
    return codiceIVAOr(contesto, "A.codiceIVA");
}

SqlFragment ArticoliSelect::codiceIVAAcquisto(const ContestoPrezzo& contesto) {
    return codiceIVAOr(contesto, "A.codiceIVAAcquisto");
}

QList<Column> ArticoliSelect::columnList(const ContestoPrezzo& contesto, bool offerta,
                                         const SqlFragment& findBarcodes) {
    const bool preOrdini = Params::canPreOrdini();
    QList<Column> list = {column("_order", "'Z'"),
                          column("codice", "A.codice"),
                          column("descrizione", "A.descrizione"),
                          column("codStrutturato", "A.codStrutturato"),
                          column("unitaMisura", "A.unitaMisura"),
                          column("codiceIVA", codiceIVAVendita(contesto))};
    for (const auto& [name, source] : articleColumns) {
        // Without pre-orders, from leaves out the PO join, so naming its columns would make the
        // statement fail. They become 0 instead, and the row keeps the same column names either
        // way.
        const bool preOrdine = QLatin1String(source).startsWith(QLatin1String("PO."));
        list << column(name, preOrdine && !preOrdini ? "0" : source);
    }
    list << column("codiceIVAAcquisto", codiceIVAAcquisto(contesto))
         << column("codiceIVADescrizioneAcquisto", "IA.descrizione")
         << column("percentualeIVAAcquisto", "IA.percentuale");
    // The CX alias exists only when from is also called in offer mode.
    if (offerta)
        list << column("_ContrattoCF_ROWID", "CX.rowid") << column("ContrCF_QtaMin", "CX.qtaMin")
             << column("_Offerta_ROWID", Offerte::firstCodiceForList());
    list << column("findBarcodes", findBarcodes);
    return list;
}

SqlFragment ArticoliSelect::columns(const ContestoPrezzo& contesto, bool offerta,
                                    const SqlFragment& findBarcodes) {
    SqlFragment sql("SELECT ");
    bool first = true;
    for (const Column& c : columnList(contesto, offerta, findBarcodes)) {
        // The result begins "SELECT 'Z' AS _order, A.codice AS codice". Expressions may carry
        // bound values, such as the VAT code, so they are joined as fragments and not as plain
        // text.
        sql += SqlFragment(first ? "" : ", ") + c.expression + SqlFragment(" AS " + c.name);
        first = false;
    }
    return sql;
}

SqlFragment ArticoliSelect::from(const ContestoPrezzo& contesto, bool offerta) {
    // The sales VAT code is an inner join: an article whose applied code has no row in CodiciIVA
    // disappears from the result. The join uses the same expression as the codiceIVA column, so
    // the percentage and description belong to the code shown. The purchase code is an outer join
    // and leaves NULLs instead.
    SqlFragment sql(" FROM Articoli A INNER JOIN CodiciIVA I ON I.codice = ");
    sql += codiceIVAVendita(contesto);
    sql += SqlFragment(" LEFT OUTER JOIN CodiciIVA IA ON IA.codice = ") + codiceIVAAcquisto(contesto);
    // The warehouse is tested in the join and not in a WHERE, so an article with no stock row
    // there still appears, with NULL stock figures.
    sql += SqlFragment(" LEFT OUTER JOIN SaldiMag S ON S.articolo = A.codice AND S.magazzino = ?",
                       {magazzinoCorrente()});
    sql += SqlFragment(" LEFT OUTER JOIN Marche M ON M.codice = A.marca"
                       " LEFT OUTER JOIN ClientiFornitori F ON F.flagCF = 'F' AND F.codice = A.fornitore");
    if (offerta)
        sql += SqlFragment(" LEFT OUTER JOIN ContrattiCF CX ON CX.rowid = ") +
               ContrattiCF::firstRowIdForList(contesto.data, contesto.listino, selectedParty(contesto),
                                              contesto.qta);
    if (Params::canPreOrdini())
        sql += SqlFragment(
            " LEFT OUTER JOIN PreOrdini PO ON PO.flagCF = 'F' AND PO.clienteFornitore = A.fornitore"
            " AND PO.codiceArticolo = A.codice");
    return sql +
           SqlFragment(" LEFT OUTER JOIN CategorieLink CL ON CL.codiceArt = A.codice AND CL.defaultCat = -1"
                       " LEFT OUTER JOIN Categorie CT ON CT.codice = CL.codiceCat");
}

SqlFragment ArticoliSelect::byCodice(const ContestoPrezzo& contesto, const QString& codice, bool offerta) {
    const SqlFragment row = columns(contesto, offerta) + from(contesto, offerta);
    // Without valid parameters the statement keeps its columns and joins but matches no row, so
    // the caller can run it as usual and gets an empty result.
    return Params::isValid() ? byCodice(row, codice) : row + SqlFragment(" WHERE 1=0 LIMIT 1");
}

SqlFragment ArticoliSelect::byCodice(const SqlFragment& row, const QString& codice) {
    // The row must end with its joins, since a WHERE is appended here. LIMIT 1 keeps a single row
    // should an outer join match more than once.
    return row + SqlFragment(" WHERE A.codice = ? LIMIT 1", {paddedCodice(codice)});
}
