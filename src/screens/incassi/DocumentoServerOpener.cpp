/*
 * Fetches a document by its serial, converts it and pushes its detail page, stopping at the first
 * step that fails.
 */
#include "screens/incassi/DocumentoServerOpener.h"

#include "api/OrvanePlusApi.h"
#include "models/DocT.h"
#include "shell/DetailPage.h"
#include "shell/WidgetViewContext.h"

#include <QPointer>

QCoro::Task<> DocumentoServerOpener::open(QWidget* context, QString seriale, bool isSerialeScadenza) {
    QPointer<QWidget> guard(context);
    WidgetViewContext viewContext(context);
    auto fetching = OrvanePlusApi::documentoFetch(seriale, isSerialeScadenza);
    auto running = OrvanePlusApi::execute(viewContext, std::move(fetching), true);
    const ApiDocResult result = co_await std::move(running);
    // The context widget may vanish during the request, and both the toasts and the push need it.
    if (!guard)
        co_return;
    if (!result.result) {
        const QString text = result.error_msg.trimmed();
        // Trimming only tests for a blank message; a real one is shown as received.
        viewContext.toastError(text.isEmpty() ? genericProblem : result.error_msg);
        co_return;
    }
    std::optional<DocT> doc;
    // A missing document and one that cannot be converted both leave doc empty and end in the same
    // error.
    try {
        if (result.doc)
            doc = DocT::fromFetched(*result.doc);
    } catch (const std::exception&) {
        doc.reset();
    }
    if (!doc) {
        viewContext.toastError(genericError);
        co_return;
    }
    auto pushing = DetailPage::push(context, 3, std::move(*doc));
    co_await std::move(pushing);
}
