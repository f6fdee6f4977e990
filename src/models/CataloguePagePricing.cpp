/*
 * Resolves the prices of a whole page of articles in bulk, then flags which of them the context's
 * document holds and which were bought before. Offers, contracts and price-list rows are fetched
 * first, each as a list read by the article's position, and resolvePrezzo gets the three entries
 * of one article together. The priced page then moves into the marking step, which writes the two
 * flags. The page must keep its order from the first lookup to the last flag.
 */
#include "models/CataloguePagePricing.h"

#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "data/SqliteStatement.h"
#include "models/ContrattiCF.h"
#include "models/ListiniPrezzi.h"
#include "models/Offerte.h"

#include <QSet>

namespace {
// One code per article in page order, duplicates kept, so that entry i belongs to article i.
QStringList codiciOf(const QList<Articoli>& page) {
    QStringList codici;
    codici.reserve(page.size());
    for (const Articoli& articolo : page)
        codici << articolo.codice;
    return codici;
}

// " IN (?, ...)" over the codes.
SqlFragment inCodici(const QStringList& codici) {
    // Three codes give " IN (?, ?, ?)" with three bound values. The text starts with a space
    // because callers append it straight after a column name.
    QString text = QStringLiteral(" IN (");
    QVariantList values;
    for (qsizetype i = 0; i < codici.size(); ++i) {
        text += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
        values << codici.at(i);
    }
    return SqlFragment(text + QLatin1Char(')'), values);
}

// Only the first column of the query is read, and repeated codes collapse in the set.
QSet<QString> selectCodici(DbExecutor& executor, const SqlFragment& sql) {
    QSet<QString> codici;
    executor.selectEach(sql.text(), sql.values(),
                        [&codici](const SqliteStatement& row) { codici.insert(row.text(0)); });
    return codici;
}

// The codes of the page that another document of the document's party has.
QSet<QString> acquistatiPrima(const DocRif& docT, const QStringList& codici, DbExecutor& executor) {
    // `T.id <> ?` leaves out the document itself; otherwise each article already in it would count
    // as bought before.
    return selectCodici(executor, SqlFragment("SELECT DISTINCT R.articolo FROM DocR R INNER JOIN DocT T ON "
                                              "T.id = R.idDoc WHERE T.id <> ? AND T.clienteFornitoreKey = ? "
                                              "AND R.articolo",
                                              {docT.id, docT.clienteFornitoreKey}) +
                                      inCodici(codici));
}

QCoro::Task<QList<Articoli>> markAgainstDoc(QList<Articoli> page, ContestoPrezzo contesto,
                                            DbExecutor& executor) {
    const auto& docT = contesto.docT;
    // With no document both flags are cleared, not left alone, so that marks from an earlier
    // context don't survive.
    if (!docT || page.isEmpty()) {
        for (Articoli& articolo : page)
            articolo.existInDoc = articolo.purchasedBefore = false;
        co_return page;
    }
    const QStringList codici = codiciOf(page);
    const QSet<QString> inDoc = selectCodici(
        executor, SqlFragment("SELECT DISTINCT articolo FROM DocR WHERE idDoc = ? AND articolo", {docT->id}) +
                      inCodici(codici));
    const auto params = Params::current();
    const auto& party = contesto.clienteFornitore;
    QList<bool> before(page.size(), false);
    // With the `upz` right and a customer, a price in list "UPZ" stands for an earlier purchase
    // and the search through other documents is skipped.
    if (params && params->rights.upz && party && party->isCliente()) {
        auto lookup = ListiniPrezzi::findPrezzi(codici, QStringLiteral("UPZ"), executor, *party);
        const auto upz = co_await std::move(lookup);
        for (qsizetype i = 0; i < page.size(); ++i)
            before[i] = upz.at(i).has_value();
    } else {
        const QSet<QString> acquistati = acquistatiPrima(*docT, codici, executor);
        for (qsizetype i = 0; i < page.size(); ++i)
            before[i] = acquistati.contains(codici.at(i));
    }
    for (qsizetype i = 0; i < page.size(); ++i) {
        page[i].existInDoc = inDoc.contains(codici.at(i));
        page[i].purchasedBefore = before.at(i);
    }
    co_return page;
}
} // namespace

QCoro::Task<QList<Articoli>> CataloguePagePricing::prepare(QList<Articoli> page, ContestoPrezzo contesto,
                                                           DbExecutor& executor) {
    // Points into `contesto`, which must therefore stay in place until the pricing loop is done.
    const ClientiFornitori* party = contesto.clienteFornitore ? &*contesto.clienteFornitore : nullptr;
    // The context's list wins; a blank one falls back to the party's, if there is a party.
    const QString listino =
        StringUtils::isEmpty(contesto.listino) && party ? party->listino : contesto.listino;
    const auto offerte = Offerte::findPrezzi(contesto.data, page, executor);
    const auto contratti =
        ContrattiCF::findPrezzi(contesto.data, page, party, listino, executor, contesto.qta);
    auto lookup = ListiniPrezzi::findPrezzi(codiciOf(page), listino, executor, contesto.clienteFornitore,
                                            contesto.docT);
    const auto righe = co_await std::move(lookup);
    for (qsizetype i = 0; i < page.size(); ++i)
        page[i].resolvePrezzo(offerte.at(i), contratti.at(i), righe.at(i), party);
    // Comes last, because the moves empty `page` and `contesto`, and `party` must not be used
    // after them.
    auto marking = markAgainstDoc(std::move(page), std::move(contesto), executor);
    co_return co_await std::move(marking);
}
