#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class ViewContext;

// The waiting dialog of a print on the Epson fiscal printer: modal, not dismissable, its waiting text
// over a progress indicator, open while the print runs.
class EpsonPrintDialog {
public:
    // What one kind of print shows.
    struct Member {
        QString waitingText;
        QString errorPrefix;
        QString internalError;
    };
    static const Member scontrino;
    static const Member chiusuraFiscale;
    static const Member sommario;

    // Waits for the print, which yields the printer's error text (empty on success). True when it printed;
    // false, after a toast, when the printer refused or the print failed.
    static QCoro::Task<bool> execute(ViewContext& context, Member member, QCoro::Task<QString> print);
};
