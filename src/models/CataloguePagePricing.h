#pragma once

#include "models/Articoli.h"
#include "models/ContestoPrezzo.h"

#include <QCoro/QCoroTask>
#include <QList>

class DbExecutor;

// Prices a page of the catalogue and marks it against the context's document, as Articoli::prepareFound
// does one article, with one query per kind for the whole page (offers, contracts, price-list rows, the
// document's rows, earlier purchases) instead of several per article.
class CataloguePagePricing {
public:
    static QCoro::Task<QList<Articoli>> prepare(QList<Articoli> page, ContestoPrezzo contesto,
                                                DbExecutor& executor);
};
