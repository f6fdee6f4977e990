/*
 * Wraps a print task in a waiting dialog and turns its result into a bool: an empty text is
 * success, another text is shown under the prefix of that kind of print, and a task that threw
 * shows the internal error instead.
 */
#include "devices/EpsonPrintDialog.h"

#include "core/ViewContext.h"

#include <optional>

const EpsonPrintDialog::Member EpsonPrintDialog::scontrino{
    QStringLiteral("Attendere stampa scontrino..."),
    QStringLiteral("Errore durante la stampa dello scontrino"),
    QStringLiteral("Si è verificato un errore interno durante la stampa dello scontrino")};

const EpsonPrintDialog::Member EpsonPrintDialog::chiusuraFiscale{
    QStringLiteral("Attendere chiusura fiscale..."),
    QStringLiteral("Si è verificato un errore durante l'esecuzione della chiusura fiscale"),
    QStringLiteral("Si è verificato un errore durante l'esecuzione della chiusura fiscale")};

const EpsonPrintDialog::Member EpsonPrintDialog::sommario{
    QStringLiteral("Attendere stampa riepilogo..."),
    QStringLiteral("Errore durante la stampa del riepilogo giornaliero"),
    QStringLiteral("Si è verificato un errore interno durante la stampa del riepilogo giornaliero")};

QCoro::Task<bool> EpsonPrintDialog::execute(ViewContext& context, Member member, QCoro::Task<QString> print) {
    auto dialog = context.openBusyDialog(member.waitingText, QString());
    std::optional<QString> error;
    try {
        error = co_await std::move(print);
    } catch (...) {
        // No value means the task threw; it must stay distinct from an empty string, which means
        // that the print succeeded.
        error.reset();
    }
    // Dropped before the result is examined, so no toast appears while the waiting text is still
    // up.
    dialog.reset();
    if (!error) {
        context.toast(member.internalError);
        co_return false;
    }
    if (!error->isEmpty()) {
        context.toast(member.errorPrefix + QLatin1Char('\n') + *error);
        co_return false;
    }
    co_return true;
}
