/*
 * Answers a new document's two questions with real widgets. install() hands one shared instance to
 * the DocumentoDialogs base, and the overrides then turn the ViewContext into a widget or a record
 * selection.
 */
#include "screens/documenti/WidgetDocumentoDialogs.h"

#include "core/SelectRecord.h"
#include "models/ClientiFornitori.h"
#include "shell/WidgetViewContext.h"
#include "widgets/TipiDocDialog.h"

void WidgetDocumentoDialogs::install() {
    DocumentoDialogs::install(std::make_shared<WidgetDocumentoDialogs>());
}

QCoro::Task<std::optional<QString>> WidgetDocumentoDialogs::chooseTipoDoc(ViewContext& context,
                                                                          QList<TipiDoc> tipi) {
    return TipiDocDialog::choose(WidgetViewContext::widgetOf(context), std::move(tipi));
}

QCoro::Task<std::optional<ClientiFornitori>>
WidgetDocumentoDialogs::selectClienteFornitore(ViewContext& context, QString flagCF) {
    // Just "F" selects among the suppliers; every other flag, an empty one included, selects among
    // the customers.
    const SelectionType type = flagCF == QLatin1String("F") ? SelectionType::SELECT_TYPE_FORNITORE
                                                            : SelectionType::SELECT_TYPE_CLIENTE;
    return selectRecord<ClientiFornitori>(context, type);
}
