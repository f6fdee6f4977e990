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
    QList<DocR> rows = docT.fetchedRows ? *docT.fetchedRows : DocR::findForTotals(m_db, docT.id);
    docT.cnt = rows.size();
    for (DocR& row : rows) {
        row.recalc();
        add(elementi, docT.flagLordo, row.codiceIVA, row.totaleRiga.value_or(0) * row.segno(),
            docT.scontoPiede);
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
    docT.recalcResiduo();
}

// In a gross document the element's taxable amount holds the discounted VAT-inclusive amount; the
// summary takes the VAT off it.
void TotaliDoc::add(QList<Elemento>& elementi, bool lordo, const QString& codiceIVA, double importo,
                    double sconto) {
    if (StringUtils::isEmpty(codiceIVA) || !NumUtils::isNotEmpty(importo))
        return;
    const auto iva = codice(codiceIVA);
    if (!iva)
        return;
    const double aliquota = iva->percentuale;
    Elemento valori{codiceIVA, r5(importo * quota(sconto)), 0, iva->noImponibile};
    if (lordo)
        valori.imposta = r5(r5(importo - NumUtils::scorporaIVA(aliquota, importo)) * quota(sconto));
    else
        valori.imposta = r5(r5(NumUtils::incorporaIVA(aliquota, importo) - importo) * quota(sconto));
    if (valori.noImponibile)
        valori.imponibile = lordo ? valori.imposta : 0;
    for (Elemento& elemento : elementi) {
        if (elemento.codiceIVA == codiceIVA) {
            elemento.imponibile += valori.imponibile;
            elemento.imposta += valori.imposta;
            return;
        }
    }
    elementi << valori;
}

std::optional<CodiciIVA> TotaliDoc::codice(const QString& codiceIVA) {
    const auto cached = m_cache.constFind(codiceIVA);
    if (cached != m_cache.constEnd())
        return *cached;
    auto found =
        ModelRows::first<CodiciIVA>(LookupQueries::byCodice(QStringLiteral("CodiciIVA"), codiceIVA, &m_db));
    if (found)
        m_cache.insert(codiceIVA, *found);
    return found;
}
