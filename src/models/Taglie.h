#pragma once

#include "models/LookupModel.h"

// Sizes: the distinct sizes of the articles.
class Taglie : public LookupModel<Taglie> {
public:
    // A page of the non-empty values containing the search text, in order, each as code and
    // description; empty without loaded parameters.
    static QCoro::Task<QList<Taglie>> findModels(QString searchText, int limit = -1, int offset = -1) {
        co_return readRows(
            LookupQueries::articoliValues(QStringLiteral("taglia"), searchText, limit, offset));
    }
    using LookupModel::createProvider;
};
