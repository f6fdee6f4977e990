#pragma once

#include "core/SqlFragment.h"
#include "models/ContestoPrezzo.h"

#include <QList>
#include <QString>

// The article row of the catalogue (alias "A"): the article's columns with the stock of the current
// warehouse, the VAT code that applies to the party or document, the descriptions of brand, supplier, VAT
// codes and default category, the pending pre-order and, in offer mode, the contract and offer that apply.
// The finders by code read it; the catalogue query adds its search, filters, browsing rows and order.
// The pack unit comes aliased as "unitaMisuraConf", and the reorder lot and image count come along, so
// that an article read here and sent back to the server keeps them.
class ArticoliSelect {
public:
    // The current warehouse of the parameters, else their default one; empty without parameters.
    static QString magazzinoCorrente();
    // The code as stored: trimmed and filled on the left with "0" up to five characters.
    static QString paddedCodice(const QString& codice);

    // The party's VAT code, else the document's, else the article's own sales or purchase code.
    static SqlFragment codiceIVAVendita(const ContestoPrezzo& contesto);
    static SqlFragment codiceIVAAcquisto(const ContestoPrezzo& contesto);

    struct Column {
        QString name;
        SqlFragment expression;
    };
    // The columns of the row, in the catalogue's order; `offerta` adds the contract and offer columns,
    // `findBarcodes` gives the article code of a barcode matching the search.
    static QList<Column> columnList(const ContestoPrezzo& contesto, bool offerta,
                                    const SqlFragment& findBarcodes = SqlFragment("''"));
    // "SELECT" and the columns of columnList.
    static SqlFragment columns(const ContestoPrezzo& contesto, bool offerta,
                               const SqlFragment& findBarcodes = SqlFragment("''"));
    // " FROM" and the joins of the row.
    static SqlFragment from(const ContestoPrezzo& contesto, bool offerta);
    // The row of one article by its padded code, enabled or not; nothing while no parameters are loaded.
    static SqlFragment byCodice(const ContestoPrezzo& contesto, const QString& codice, bool offerta);
    // `row`, the columns and joins of the row, for one article by its padded code.
    static SqlFragment byCodice(const SqlFragment& row, const QString& codice);
};
