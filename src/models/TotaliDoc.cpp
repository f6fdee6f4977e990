/*
 * Computes a document's totals from its rows and expenses. riepiloghiIVA recalculates the rows,
 * add collects their signed amounts under each VAT code, and every code's sums become one summary
 * line, which recalc adds into the header. Amounts keep five decimals while they are collected and
 * are rounded to the document's precision per code, so the header is the sum of rounded lines, not
 * of rounded rows.
 */
#include "models/TotaliDoc.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "models/DocT.h"
#include "models/LookupQueries.h"
#include "models/ModelRows.h"

namespace {
double r5(double value) {
    return NumUtils::round(value, 5);
}

// The share left by a discount in percent; a zero discount leaves the whole.
double quota(double sconto) {
    return NumUtils::isNotEmpty(sconto) ? 1 - sconto / 100 : 1;
}
} // namespace

QList<RiepilogoIVA> TotaliDoc::riepiloghiIVA(DocT& docT) {
    QList<Elemento> elementi;
    double totaleQta = 0;
    // This list is a copy: the recalculated rows stay here, and the document's own fetched rows do
    // not change.
    QList<DocR> rows = docT.fetchedRows ? *docT.fetchedRows : DocR::findForTotals(m_db, docT.id);
    docT.cnt = rows.size();
    for (DocR& row : rows) {
        // Must come before the row's total is read just below.
        row.recalc();
        add(elementi, docT.flagLordo, row.codiceIVA, row.totaleRiga.value_or(0) * row.segno(),
            docT.scontoPiede);
        // Rows without a VAT code count here too, although add skips them.
        totaleQta += row.quantita * row.segno();
    }
    docT.totaleQta = DecimalsManager::roundDQ(totaleQta);
    // The footer discount never applies to the expenses.
    add(elementi, docT.flagLordo, docT.ivaSpeseI, docT.speseIncasso, 0);
    add(elementi, docT.flagLordo, docT.ivaSpeseT, docT.speseTrasporto, 0);
    add(elementi, docT.flagLordo, docT.ivaSpeseV, docT.speseVarie, 0);

    QList<RiepilogoIVA> righe;
    righe.reserve(elementi.size());
    for (const Elemento& elemento : elementi) {
        // The tax is rounded first and the gross case subtracts that rounded tax, so both parts
        // add up to the gross sum. With two decimals, 10.00 at 22% holds 1.80328 of tax: 1.80 is
        // taken off and 8.20 remains, where 1.81 would break the total.
        const double imposta = DecimalsManager::roundDG(elemento.imposta);
        double imponibile = 0;
        if (!elemento.noImponibile)
            imponibile = DecimalsManager::roundDG(docT.flagLordo ? elemento.imponibile - imposta
                                                                 : elemento.imponibile);
        righe << RiepilogoIVA{elemento.codiceIVA, imponibile, imposta};
    }
    return righe;
}

void TotaliDoc::recalc(DocT& docT) {
    double imponibile = 0;
    double imposta = 0;
    for (const RiepilogoIVA& riga : riepiloghiIVA(docT)) {
        imponibile += riga.imponibile;
        imposta += riga.imposta;
    }
    docT.imponibile = DecimalsManager::roundDG(imponibile);
    docT.imposta = DecimalsManager::roundDG(imposta);
    docT.totaleDoc = DecimalsManager::roundDG(imponibile + imposta);
    // Comes last, once the new total is in the header.
    docT.recalcResiduo();
}

// In a gross document the element's taxable amount holds the discounted VAT-inclusive amount; the
// summary takes the VAT off it.
void TotaliDoc::add(QList<Elemento>& elementi, bool lordo, const QString& codiceIVA, double importo,
                    double sconto) {
    // Such an amount creates no element, so a code with only zero amounts gets no summary line.
    if (StringUtils::isEmpty(codiceIVA) || !NumUtils::isNotEmpty(importo))
        return;
    Elemento* elemento = elementoOf(elementi, codiceIVA);
    if (!elemento)
        return;
    const double aliquota = elemento->aliquota;
    double imposta = 0;
    // Tax is worked out on the full amount and then discounted. With a 10% discount at 22%, a net
    // 100 gives tax 22, then 19.8, on a taxable 90; a gross 122 gives the same 19.8 and holds
    // 109.8, from which the summary gets back to 90.
    if (lordo)
        imposta = r5(r5(importo - NumUtils::scorporaIVA(aliquota, importo)) * quota(sconto));
    else
        imposta = r5(r5(NumUtils::incorporaIVA(aliquota, importo) - importo) * quota(sconto));
    double imponibile = r5(importo * quota(sconto));
    // In a gross document the tax alone is held, so that taking the VAT off leaves zero.
    if (elemento->noImponibile)
        imponibile = lordo ? imposta : 0;
    elemento->imponibile += imponibile;
    elemento->imposta += imposta;
}

// A document has a few codes: a look along its elements costs less than hashing the code of each row.
TotaliDoc::Elemento* TotaliDoc::elementoOf(QList<Elemento>& elementi, const QString& codiceIVA) {
    for (Elemento& elemento : elementi)
        if (elemento.codiceIVA == codiceIVA)
            return &elemento;
    const auto iva =
        ModelRows::first<CodiciIVA>(LookupQueries::byCodice(QStringLiteral("CodiciIVA"), codiceIVA, &m_db));
    if (!iva)
        return nullptr;
    elementi << Elemento{codiceIVA, iva->percentuale, iva->noImponibile};
    // The pointer holds only until the list grows again; add uses it up before the next call.
    return &elementi.last();
}
