/*
 * Rebuilds a document's stock movements with one INSERT from a SELECT over its header, rows and
 * warehouse reason, so the database does the pricing. The inner select rounds the net and gross
 * unit prices and multiplies the three row discounts into one factor; the outer one applies that
 * factor to the rounded prices. The footer discount is copied but is not part of the factor.
 */
#include "models/MovArt.h"

#include "core/DecimalsManager.h"
#include "data/DbExecutor.h"

namespace {
// The inner select prices each row of the document once; the outer one derives the values from it.
const QString insertFromDoc = QStringLiteral(
    "INSERT INTO MovArt (classe, tipoSaldo, tipoMov, tipoOper, data, tipoDoc, serie, numero, flagCF, "
    "clienteFornitore, clienteFornitoreKey, causaleMag, quantita, prezzoNetto, prezzoLordo, sconto1, "
    "sconto2, "
    "sconto3, scontoPiede, valoreNetto, valoreLordo, rigaNetto, rigaLordo, flagExtra, giorno, idDoc, "
    "articolo, lotto, lottoScadenza, codiceIVA, percentualeIVA, magazzino) "
    "SELECT 'DOC', X.tipoSaldo, X.tipoMov, X.tipoOper, X.dataDoc, X.tipoDoc, X.serieDoc, X.numeroDoc, "
    "X.flagCF, X.clienteFornitore, X.clienteFornitoreKey, X.causaleMag, "
    "CASE WHEN X.flagReso <> 0 THEN -X.quantita ELSE X.quantita END, X.prezzoNetto, X.prezzoLordo, "
    "X.sconto1, X.sconto2, X.sconto3, X.scontoPiede, ROUND(X.prezzoNetto * X.fattore, ?), "
    "ROUND(X.prezzoLordo * X.fattore, ?), ROUND(X.quantita * X.prezzoNetto * X.fattore, ?), "
    "ROUND(X.quantita * X.prezzoLordo * X.fattore, ?), X.flagExtra, X.giorno, X.idDoc, X.articolo, "
    "X.lotto, X.lottoScadenza, X.codiceIVA, X.percentualeIVA, X.magazzino "
    "FROM (SELECT CM.tipoSaldo, CM.tipoMov, CM.tipoOper, T.dataDoc, T.tipoDoc, T.serieDoc, T.numeroDoc, "
    "T.flagCF, T.clienteFornitore, T.clienteFornitoreKey, T.causaleMag, T.scontoPiede, T.flagExtra, "
    "T.giorno, T.id AS idDoc, T.magazzino, R.articolo, R.lotto, R.lottoScadenza, R.codiceIVA, "
    "IFNULL(R.percentualeIVA, 0) AS percentualeIVA, IFNULL(R.quantita, 0) AS quantita, "
    "IFNULL(R.flagReso, 0) AS flagReso, IFNULL(R.sconto1, 0) AS sconto1, IFNULL(R.sconto2, 0) AS sconto2, "
    "IFNULL(R.sconto3, 0) AS sconto3, "
    "ROUND(CASE WHEN IFNULL(T.flagLordo, 0) <> 0 "
    "THEN IFNULL(R.prezzo, 0) / (1 + IFNULL(R.percentualeIVA, 0) / 100.0) "
    "ELSE IFNULL(R.prezzo, 0) END, ?) AS prezzoNetto, "
    "ROUND(CASE WHEN IFNULL(T.flagLordo, 0) <> 0 THEN IFNULL(R.prezzo, 0) "
    "ELSE IFNULL(R.prezzo, 0) * (1 + IFNULL(R.percentualeIVA, 0) / 100.0) END, ?) AS prezzoLordo, "
    "(1 - IFNULL(R.sconto1, 0) / 100.0) * (1 - IFNULL(R.sconto2, 0) / 100.0) * "
    "(1 - IFNULL(R.sconto3, 0) / 100.0) AS fattore "
    "FROM DocT T INNER JOIN DocR R ON R.idDoc = T.id INNER JOIN CausaliMag CM ON CM.codice = T.causaleMag "
    "WHERE T.id = ? ORDER BY R.id) X");
} // namespace

QCoro::Task<> MovArt::createFromDoc(qint64 idDoc, DbExecutor& tx) {
    // Deleting first makes a repeated call replace the movements instead of doubling them. The
    // header and rows must already be stored, as the insert reads them from the tables.
    co_await deleteFromDoc(idDoc, tx);
    const int dg = DecimalsManager::v_DG();
    // The values follow the placeholders in text order: four roundings of the outer select, two of
    // the inner one, then the document id. For a net price of 10, VAT 22, discounts 10 and 5,
    // quantity 3 and two decimals, the factor is 0.9 * 0.95 = 0.855, valoreNetto 8.55 and
    // rigaNetto 25.65; on a return row quantita becomes -3 and rigaNetto stays 25.65.
    tx.execute(insertFromDoc, {valoreDecimals, valoreDecimals, dg, dg, DecimalsManager::v_DU(),
                               DecimalsManager::v_DL(), idDoc});
}

QCoro::Task<> MovArt::deleteFromDoc(qint64 idDoc, DbExecutor& tx) {
    tx.execute(QStringLiteral("DELETE FROM MovArt WHERE idDoc = ?"), {idDoc});
    co_return;
}
