#pragma once

#include "models/DocumentoDialogs.h"

// The choices of a new document as the window shows them: the document-type dialog and the customer or
// supplier selection sheet.
class WidgetDocumentoDialogs : public DocumentoDialogs {
public:
    static void install();

protected:
    QCoro::Task<std::optional<QString>> chooseTipoDoc(ViewContext& context, QList<TipiDoc> tipi) override;
    QCoro::Task<std::optional<ClientiFornitori>> selectClienteFornitore(ViewContext& context,
                                                                        QString flagCF) override;
};
