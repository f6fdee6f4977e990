/*
 * Asks the user what a new document needs, through a back end installed at run time, so this code
 * depends on no widgets. showTipiDocDialog first reads the enabled types and turns to the back end
 * only when two or more remain, while showSelectClienteFornitore goes to it directly.
 */
#include "models/DocumentoDialogs.h"

#include "core/AppErrors.h"
#include "core/Globals.h"
#include "core/ViewContext.h"
#include "data/Params.h"
#include "models/ClientiFornitori.h"
#include "models/TipiDoc.h"

std::shared_ptr<DocumentoDialogs>& DocumentoDialogs::backEnd() {
    // A function-local static is built on first use, so install does not depend on the order in
    // which other static objects are set up.
    static std::shared_ptr<DocumentoDialogs> installed;
    return installed;
}

void DocumentoDialogs::install(std::shared_ptr<DocumentoDialogs> backEnd) {
    DocumentoDialogs::backEnd() = std::move(backEnd);
}

QCoro::Task<std::optional<QString>> DocumentoDialogs::showTipiDocDialog(ViewContext& context,
                                                                        std::optional<QString> flagCF) {
    if (!Params::current())
        throw InvalidParamsException();
    QVariantMap filters;
    if (flagCF)
        filters.insert(QStringLiteral("flagCF"), *flagCF);
    if (!globals().showExtra)
        filters.insert(QStringLiteral("flagExtra"), 0);
    auto listing = TipiDoc::findModels(std::move(filters));
    QList<TipiDoc> tipi = co_await std::move(listing);
    if (tipi.isEmpty()) {
        context.toast(QStringLiteral("Nessun tipo documento abilitato"));
        co_return std::nullopt;
    }
    if (tipi.size() == 1)
        co_return tipi.first().codice;
    // This local shared_ptr keeps the back end alive while the dialog is open, even if install
    // replaces it meanwhile.
    const auto dialogs = backEnd();
    if (!dialogs)
        co_return std::nullopt;
    auto choosing = dialogs->chooseTipoDoc(context, std::move(tipi));
    co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<ClientiFornitori>>
DocumentoDialogs::showSelectClienteFornitore(ViewContext& context, QString flagCF) {
    const auto dialogs = backEnd();
    if (!dialogs)
        co_return std::nullopt;
    auto selecting = dialogs->selectClienteFornitore(context, std::move(flagCF));
    co_return co_await std::move(selecting);
}
