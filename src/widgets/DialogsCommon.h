#pragma once

#include "widgets/DialogTextField.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <optional>

class QWidget;

// The common dialogs. Each shows over the window of `context` and completes when it closes; a
// dialog closed without an explicit choice (ANNULLA, a click outside, Escape, back) gives no value,
// and the confirmation gives false. Return typed by a person presses the default button: the
// confirming one ("CHIUDI" of the messages), or "ANNULLA" of a question that removes data.

// Plays the error sound and shows the message titled "Errore".
QCoro::Task<> errorDialog(QWidget* context, QString message);
// "Comando inviato con successo", titled "Informazione".
QCoro::Task<> infoDialog(QWidget* context);
// The message with one button that closes it, "CHIUDI" unless another caption is given.
QCoro::Task<> commonDialog(QWidget* context, QString message, QString title,
                           QString buttonCaption = QStringLiteral("Chiudi"));

// "ANNULLA" gives false, the upper-cased `okCaption` true.
QCoro::Task<bool> confirmDialog(QWidget* context, QString content, QString okCaption = QStringLiteral("Ok"),
                                QString title = QStringLiteral("Conferma"));
// The same with a content of the caller's; the dialog takes ownership of it.
QCoro::Task<bool> confirmDialog(QWidget* context, QWidget* contentWidget,
                                QString okCaption = QStringLiteral("Ok"),
                                QString title = QStringLiteral("Conferma"));
// The question whose "ok" removes data: "ANNULLA" is its default button, so Return cancels and Tab
// reaches the removing button.
QCoro::Task<bool> confirmDeletionDialog(QWidget* context, QString content,
                                        QString okCaption = QStringLiteral("Ok"),
                                        QString title = QStringLiteral("Conferma"));

// The text as typed, once the validator (run on "OK", Enter and a scan) has no message for it; the
// field starts with `initialValue` without its trailing blanks.
QCoro::Task<std::optional<QString>> editDialog(QWidget* context, QString title,
                                               std::optional<QString> initialValue = std::nullopt,
                                               std::optional<int> maxLength = std::nullopt,
                                               DialogTextField::Validator validator = {});
// A code typed or scanned; "OK" on an empty field gives an empty text.
QCoro::Task<std::optional<QString>> barcodeDialog(QWidget* context);

// A number typed with "," as the decimal sign and at most `decimals` decimals; an empty field gives 0.
// The field starts with `initialValue` wholly selected; Enter confirms. A typed minus is refused with
// `signRefusal` (NumberDialog::signRefusalText by default).
QCoro::Task<std::optional<double>> numberDialog(QWidget* context, int decimals = 0, double initialValue = 0,
                                                QString title = QStringLiteral("Digita valore"),
                                                QString signRefusal = QString());
// A whole number to be stored as a 64-bit integer: one beyond that range is refused with "Valore non
// valido" like any other bad text.
QCoro::Task<std::optional<qint64>> integerDialog(QWidget* context, qint64 initialValue = 0,
                                                 QString title = QStringLiteral("Digita valore"));
// A date typed through the "GG/MM/AAAA" mask; the field starts with the initial date wholly selected
// (empty without one); Enter confirms.
QCoro::Task<std::optional<QDate>> dateDialog(QWidget* context, std::optional<QDate> initialDate,
                                             QString title = QStringLiteral("Digita data"));

// "T" for "TOTALE" (full download), "N" for "AGGIORNA" (incremental update), none for "CHIUDI".
QCoro::Task<std::optional<QString>> syncDataDialog(QWidget* context);
