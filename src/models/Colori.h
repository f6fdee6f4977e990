#pragma once

#include "models/LookupModel.h"

// Colours: the distinct colours of the articles.
class Colori : public LookupModel<Colori> {
public:
    // A page of the non-empty values containing the search text, in order, each as code and
    // description; empty without loaded parameters.
    static QCoro::Task<QList<Colori>> findModels(QString searchText, int limit = -1, int offset = -1) {
        co_return readRows(
            LookupQueries::articoliValues(QStringLiteral("colore"), searchText, limit, offset));
    }
    using LookupModel::createProvider;
};
