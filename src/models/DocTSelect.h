#pragma once

#include "core/SqlFragment.h"

#include <QString>
#include <QVariantMap>

// The queries of document headers (alias "A"): the read query with the descriptions of type, warehouse
// reason, party, destinations, payment and bank, and the conditions of the document list.
class DocTSelect {
public:
    // "SELECT" ... "FROM" with the joins; a header whose type, reason or party is missing is not read.
    static QString readQuery();

    // The list conditions joined with AND (see the list filters in the source); "1=0" without parameters.
    static SqlFragment listWhere(const QString& searchText, const QVariantMap& filters);

    // The list order: newest day first, then series, then number downwards.
    static QString listOrder();
};
