#include "models/ArticoliSelect.h"

#include "core/Params.h"
#include "core/StringUtils.h"
#include "models/ContrattiCF.h"
#include "models/Offerte.h"

namespace {
const QString articleColumns = QStringLiteral(
    "S.esistenza, S.esistenzaFisc, S.disponibilita, S.disponibilitaFisc, A.fasciaSconto, A.fornitore, "
    "A.enabled, "
    "A.marca, A.haveImages, A.attributo1, A.attributo2, A.attributo3, A.posizione, A.inventario, "
    "A.lottoTipo, "
    "A.lottoAuto, S.ordinato, S.impegnato, A.barcodeDef, A.gruppoMerc, A.sottogruppoMerc, A.stagione, "
    "A.anno, "
    "A.taglia, A.colore, I.percentuale AS percentualeIVA, F.ragSociale AS fornitoreDescrizione, "
    "M.descrizione AS marcaDescrizione, I.descrizione AS codiceIVADescrizione, A.unitaMisura2, "
    "A.fattoreConv, "
    "A.informativa, 0 AS imageId, A.tipoArt, A.flagDBA, A.flagConf, A.umConf AS unitaMisuraConf, "
    "A.pzXConf, A.lottoRiordino, A.imagesCount, ");

// The party's code, else the document's, else none (the article's own column applies).
QString codiceIVAContesto(const ContestoPrezzo& contesto) {
    if (contesto.clienteFornitore && StringUtils::isNotEmpty(contesto.clienteFornitore->codiceIVA))
        return contesto.clienteFornitore->codiceIVA;
    if (contesto.docT && StringUtils::isNotEmpty(contesto.docT->codiceIVA))
        return contesto.docT->codiceIVA;
    return QString();
}

SqlFragment codiceIVAOr(const ContestoPrezzo& contesto, const char* articleColumn) {
    const QString codice = codiceIVAContesto(contesto);
    return codice.isNull() ? SqlFragment(articleColumn) : SqlFragment::param(codice);
}

const ClientiFornitori* partyOf(const ContestoPrezzo& contesto) {
    return contesto.clienteFornitore ? &*contesto.clienteFornitore : nullptr;
}
} // namespace

QString ArticoliSelect::magazzinoCorrente() {
    const auto params = Params::current();
    if (!params)
        return QString();
    return params->currentMagazzino.isNull() ? params->magazzinoDef : params->currentMagazzino;
}

QString ArticoliSelect::paddedCodice(const QString& codice) {
    const QString trimmed = StringUtils::trim(codice);
    return trimmed.size() >= 5 ? trimmed : StringUtils::padLeft(trimmed, 5, QStringLiteral("0"));
}

SqlFragment ArticoliSelect::codiceIVAVendita(const ContestoPrezzo& contesto) {
    return codiceIVAOr(contesto, "A.codiceIVA");
}

SqlFragment ArticoliSelect::codiceIVAAcquisto(const ContestoPrezzo& contesto) {
    return codiceIVAOr(contesto, "A.codiceIVAAcquisto");
}

SqlFragment ArticoliSelect::columns(const ContestoPrezzo& contesto, bool offerta) {
    const bool preOrdini = Params::canPreOrdini();
    SqlFragment sql("SELECT 'Z' AS _order, A.codice, A.descrizione, A.codStrutturato, A.unitaMisura, ");
    sql += codiceIVAVendita(contesto) + SqlFragment(" AS codiceIVA, ");
    sql += SqlFragment(articleColumns);
    sql += SqlFragment(preOrdini ? "PO.id AS idPreOrdine, PO.quantita AS qtaPreOrdine, "
                                 : "0 AS idPreOrdine, 0 AS qtaPreOrdine, ");
    sql += SqlFragment("CT.codice AS categoria, CT.descrizione AS categoriaDescrizione, ");
    sql += codiceIVAAcquisto(contesto) + SqlFragment(" AS codiceIVAAcquisto, ");
    sql += SqlFragment(
        "IA.descrizione AS codiceIVADescrizioneAcquisto, IA.percentuale AS percentualeIVAAcquisto");
    if (offerta)
        sql += SqlFragment(", CX.rowid AS _ContrattoCF_ROWID, CX.qtaMin AS ContrCF_QtaMin, ") +
               Offerte::firstCodiceForList() + SqlFragment(" AS _Offerta_ROWID");
    return sql + SqlFragment(", '' AS findBarcodes");
}

SqlFragment ArticoliSelect::from(const ContestoPrezzo& contesto, bool offerta) {
    SqlFragment sql(" FROM Articoli A INNER JOIN CodiciIVA I ON I.codice = ");
    sql += codiceIVAVendita(contesto);
    sql += SqlFragment(" LEFT OUTER JOIN CodiciIVA IA ON IA.codice = ") + codiceIVAAcquisto(contesto);
    sql += SqlFragment(" LEFT OUTER JOIN SaldiMag S ON S.articolo = A.codice AND S.magazzino = ?",
                       {magazzinoCorrente()});
    sql += SqlFragment(" LEFT OUTER JOIN Marche M ON M.codice = A.marca"
                       " LEFT OUTER JOIN ClientiFornitori F ON F.flagCF = 'F' AND F.codice = A.fornitore");
    if (offerta)
        sql +=
            SqlFragment(" LEFT OUTER JOIN ContrattiCF CX ON CX.rowid = ") +
            ContrattiCF::firstRowIdForList(contesto.data, contesto.listino, partyOf(contesto), contesto.qta);
    if (Params::canPreOrdini())
        sql += SqlFragment(
            " LEFT OUTER JOIN PreOrdini PO ON PO.flagCF = 'F' AND PO.clienteFornitore = A.fornitore"
            " AND PO.codiceArticolo = A.codice");
    return sql +
           SqlFragment(" LEFT OUTER JOIN CategorieLink CL ON CL.codiceArt = A.codice AND CL.defaultCat = -1"
                       " LEFT OUTER JOIN Categorie CT ON CT.codice = CL.codiceCat");
}

SqlFragment ArticoliSelect::byCodice(const ContestoPrezzo& contesto, const QString& codice, bool offerta) {
    const SqlFragment where = Params::isValid() ? SqlFragment(" WHERE A.codice = ?", {paddedCodice(codice)})
                                                : SqlFragment(" WHERE 1=0");
    return columns(contesto, offerta) + from(contesto, offerta) + where + SqlFragment(" LIMIT 1");
}
