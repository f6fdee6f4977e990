#pragma once

#include "core/SqlFragment.h"
#include "models/ContestoPrezzo.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

class ClientiFornitori;
class DbExecutor;

// The catalogue query: the article rows of ArticoliSelect narrowed by the search, a code and the list's
// filters, and, while a category (or the articles without one) is browsed, the back row, the headings and
// the sub-categories before the articles.
//
// Filter keys and their values: "docT" (DocRif: pricing context, document flags, the document's VAT code
// and list), "dataRif" (OVDateTime), "listinoRif" (text), "clienteFornitoreRif" (ClientiFornitori), "qta"
// (real), "offerta" (any: offer mode), "categoria" (category code), "categoria_NULL" (bool), "marca",
// "posizione_art", "stagione", "fornitore", "taglie", "colori" (the lookup record, or its code),
// "esistenti", "disponibili", "preordine", "haveImages" (any), "anno" (real), "inventario_M",
// "inventario_C", "inventario_S" (bool: goods, costs, services), "emptyList" (bool), "purchasedBefore" (any).
// Every value reaches SQL as a bound parameter.
class ArticoliHelper {
public:
    // The document, date, price list, party and quantity the filters give; the party of a document is read
    // in the executor.
    static QCoro::Task<ContestoPrezzo> contesto(QVariantMap filters, DbExecutor& executor);

    // An article row of the catalogue: the next page begins after it.
    struct After {
        QString descrizione;
        QString codice;
    };

    // The page's statements, without LIMIT: the article rows by description and code, written on the
    // article's columns so that the index on description and code serves them, with `after` only those that
    // follow that article; while a category (or the articles without one) is browsed, also the browsing
    // rows, which come before every article, in their own order.
    struct Query {
        SqlFragment articoli;
        std::optional<SqlFragment> browsing;
    };
    static QCoro::Task<Query> makeQuery(QString search, ContestoPrezzo contesto, QVariantMap filters,
                                        QString codice, DbExecutor& executor,
                                        std::optional<After> after = std::nullopt);
    // " WHERE " and the conditions.
    static SqlFragment buildWhere(const QString& search, const QVariantMap& filters,
                                  const ClientiFornitori* clienteFornitore, const QString& codice);

    // The filters' key "offerta", or a customer of the party-only offers.
    static bool isOfferta(const QVariantMap& filters, const ClientiFornitori* clienteFornitore);
    static std::optional<DocRif> docOf(const QVariantMap& filters);
};
