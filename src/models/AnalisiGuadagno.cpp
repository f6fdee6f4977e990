/*
 * Builds the profit analysis of a document from its stored rows: each article is priced at its
 * last purchase cost and the row costs are summed, while the document's value comes from its
 * header.
 */
#include "models/AnalisiGuadagno.h"

#include "core/DecimalsManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/DocT.h"
#include "models/ListiniPrezzi.h"

QCoro::Task<AnalisiGuadagno> AnalisiGuadagno::createAnalisiGuadagno(DocT docT) {
    const QList<DocR> rows = DocR::findModels(*OVMDatabase::dbEx(), docT.id);
    AnalisiGuadagno analisi;
    analisi.valore = docT.flagLordo ? docT.totaleDoc : docT.imponibile;
    for (const DocR& row : rows) {
        auto lookup = ListiniPrezzi::findUCA(row.articolo);
        const auto uca = co_await std::move(lookup);
        // An article without a purchase cost counts as costing 0, so its whole value shows as
        // gain.
        const double unitCost = !uca ? 0 : docT.flagLordo ? uca->prezzoLordoScEx() : uca->prezzoNettoScEx();
        AnalisiGuadagnoItem item;
        item.descrizione = row.descrizione;
        // A return takes back both its value and its cost, so that it shows no false gain.
        item.valore = row.totaleRiga.value_or(0) * row.segno();
        item.costo = DecimalsManager::roundDG(unitCost * row.quantita * row.segno());
        analisi.costo += item.costo;
        analisi.items << item;
    }
    co_return analisi;
}
