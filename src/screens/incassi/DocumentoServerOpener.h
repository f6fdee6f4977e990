#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

// Opens the document behind a statement or ledger line: fetched from the ERP server behind the
// waiting dialog, then shown in the document detail. Failures are toasts; nothing opens then.
class DocumentoServerOpener {
public:
    static inline const QString genericError = QStringLiteral("Si è verificato un errore");
    static inline const QString genericProblem = QStringLiteral("Si è verificato un problema");

    // `isSerialeScadenza`: the serial is that of an open item rather than of the document.
    static QCoro::Task<> open(QWidget* context, QString seriale, bool isSerialeScadenza);
};
