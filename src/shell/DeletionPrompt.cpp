/*
 * Chains an awaited check and a confirmation dialog into one yes or no; a refusal ends the chain
 * before the question is put.
 */
#include "shell/DeletionPrompt.h"

#include "shell/WidgetViewContext.h"
#include "widgets/DialogsCommon.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<bool> DeletionPrompt::ask(QWidget* context, QCoro::Task<std::optional<QString>> refusal,
                                      QString question) {
    // The context may be destroyed while the check is awaited; the guard then reads null, and
    // neither toast nor dialog touches it.
    QPointer<QWidget> guard(context);
    std::optional<QString> reason;
    try {
        reason = co_await std::move(refusal);
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    }
    if (!guard)
        co_return false;
    if (reason) {
        WidgetViewContext(context).toastError(*reason);
        co_return false;
    }
    auto asking =
        confirmDeletionDialog(context, question, QStringLiteral("Elimina"), QStringLiteral("Elimina"));
    co_return co_await std::move(asking);
}
