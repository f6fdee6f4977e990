#pragma once

#include "core/OVDateTime.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// What the article lookups and the price resolution read of a document header. DocT holds these fields
// as its own (it derives from this), so a header is passed wherever a document context is asked for.
struct DocRif {
    qint64 id = -1;
    // Party kind letter followed by the five-character party code.
    QString clienteFornitoreKey;
    // The pricing date.
    std::optional<OVDateTime> dataDoc;
    QString listino;
    // VAT code of the whole document; empty when the rows keep their own.
    QString codiceIVA;
    // Row prices include VAT.
    bool flagLordo = false;
};
