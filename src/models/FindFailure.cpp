/*
 * Turns a caught exception into one line of text and delivers it by toast or error report,
 * returning normally so that the caller can go on.
 */
#include "models/FindFailure.h"

#include "api/OrvanePlusApi.h"
#include "core/ErrorReport.h"
#include "core/ViewContext.h"

using namespace std::chrono_literals;

void FindFailure::show(ViewContext* context, std::exception_ptr failure) {
    const QString text = QStringLiteral("Errore: ") + OrvanePlusApi::describe(failure);
    if (context)
        context->toast(text, 10s);
    else
        ErrorReport::captureException(text, {{QStringLiteral("operation"), QStringLiteral("processFind")}});
}
