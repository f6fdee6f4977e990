#pragma once

#include "core/OVDateTime.h"
#include "models/ClientiFornitori.h"
#include "models/DocRif.h"

#include <QString>
#include <optional>

// What an article is read and priced for: a date, a price list, a party, a document and a quantity, each
// optional. With a document, its date and list take the place of the given ones.
struct ContestoPrezzo {
    std::optional<OVDateTime> data;
    QString listino;
    std::optional<ClientiFornitori> clienteFornitore;
    std::optional<DocRif> docT;
    double qta = 0;
};
