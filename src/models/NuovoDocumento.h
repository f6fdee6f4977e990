#pragma once

#include "models/DocT.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <optional>

class CausaliMag;
class ViewContext;

// The start of a new document: the user picks the type, the party follows from the type's warehouse
// reason (chosen, given by the caller or fixed by the device's parameters), and a header is built with
// the device's defaults. Only the type's usage count is stored.
class NuovoDocumento {
public:
    // Options: "flagCF" the party kind of the types offered; with "cliFor" too, the party without asking.
    // None when nothing was created; failures are shown in the error dialog.
    static QCoro::Task<std::optional<DocT>> initializeNewDocument(ViewContext& context,
                                                                  QVariantMap options = {});

private:
    static QCoro::Task<std::optional<DocT>> build(ViewContext& context, QVariantMap options);
    static QCoro::Task<std::optional<ClientiFornitori>>
    findClienteFornitore(ViewContext& context, const CausaliMag& causale, QVariantMap options);
    // Throws when the party cannot take a document of the reason.
    static void checkClienteFornitore(const ClientiFornitori& party, const CausaliMag& causale);
};
