/*
 * Opens the application's modal questions and messages as coroutines. Each builds a dialog,
 * suspends on its run() and, where an answer is expected, turns the result code into a value,
 * reading the input only after an accepted close. The coroutine that awaits run() owns the dialog
 * through a DialogPtr, so the dialog outlives the wait and is released when the coroutine ends.
 * Texts are taken by value because a coroutine may resume after the caller's own strings are gone.
 */
#include "widgets/DialogsCommon.h"

#include "core/Sounds.h"
#include "core/StringUtils.h"
#include "widgets/AlertDialog.h"
#include "widgets/DateDialog.h"
#include "widgets/DeleteLater.h"
#include "widgets/FieldDialog.h"
#include "widgets/NumberDialog.h"
#include "widgets/TextFormFieldDialog.h"

#include <QPushButton>

namespace {
// Dialogs are deleted once their result has been read; deleteLater, since the caller resumes
// while the dialog is still emitting its finished signal.
template <typename D> using DialogPtr = DeleteLaterPtr<D>;

// The codes start one past Accepted so that neither choice can be mistaken for a plain accept when
// syncDataDialog() reads the result.
enum SyncChoice { Full = BarrierDialog::Accepted + 1, Incremental };

enum class DefaultAnswer { Ok, Cancel };

DialogPtr<AlertDialog> messageDialog(QWidget* context, const QString& title, const QString& message) {
    DialogPtr<AlertDialog> dialog(new AlertDialog(context, title));
    dialog->setMessage(message);
    return dialog;
}

// Takes the dialog by value: the confirm functions return this task without awaiting it, so their
// own locals are gone while the question is still open, and the coroutine's frame has to keep the
// dialog alive. The buttons capture the raw pointer, since the ownership stays with that frame.
QCoro::Task<bool> runConfirm(DialogPtr<AlertDialog> dialog, QString okCaption, DefaultAnswer byDefault) {
    auto* raw = dialog.get();
    QPushButton* cancel = dialog->addButton(QStringLiteral("Annulla"), [raw] { raw->reject(); });
    QPushButton* ok = dialog->addButton(okCaption, [raw] { raw->accept(); });
    dialog->setDefaultButton(byDefault == DefaultAnswer::Cancel ? cancel : ok);
    // Every result other than Accepted counts as a refusal, however the dialog was closed.
    co_return co_await dialog->run() == BarrierDialog::Accepted;
}

// Shared by the text and barcode questions. The field gets a callback to the dialog's confirm(),
// not to accept(), so submitting from the field goes through the dialog's own confirmation step.
QCoro::Task<std::optional<QString>> runTextField(QWidget* context, QString title, QString initialText,
                                                 std::optional<int> maxLength,
                                                 DialogTextField::Validator validator) {
    DialogPtr<FieldDialog> dialog(new FieldDialog(context, title));
    auto* raw = dialog.get();
    dialog->setField(
        new TextFormFieldDialog(initialText, maxLength, std::move(validator), [raw] { raw->confirm(); }));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    // The text is copied into the result before the frame lets go of the dialog, which owns the
    // field.
    co_return dialog->field()->text();
}
} // namespace

QCoro::Task<> errorDialog(QWidget* context, QString message) {
    Sounds::playError();
    co_await commonDialog(context, message, QStringLiteral("Errore"));
}

QCoro::Task<> infoDialog(QWidget* context) {
    co_await commonDialog(context, QStringLiteral("Comando inviato con successo"),
                          QStringLiteral("Informazione"));
}

QCoro::Task<> commonDialog(QWidget* context, QString message, QString title, QString buttonCaption) {
    DialogPtr<AlertDialog> dialog = messageDialog(context, title, message);
    auto* raw = dialog.get();
    // The button may simply reject, because the result of run() is not looked at: every way of
    // closing the message means the same.
    dialog->setDefaultButton(dialog->addButton(buttonCaption, [raw] { raw->reject(); }));
    co_await dialog->run();
}

QCoro::Task<bool> confirmDialog(QWidget* context, QString content, QString okCaption, QString title) {
    return runConfirm(messageDialog(context, title, content), std::move(okCaption), DefaultAnswer::Ok);
}

QCoro::Task<bool> confirmDialog(QWidget* context, QWidget* contentWidget, QString okCaption, QString title) {
    // Built here and then moved into runConfirm(); after the move this function must not touch the
    // dialog again.
    DialogPtr<AlertDialog> dialog(new AlertDialog(context, title));
    dialog->setContent(contentWidget);
    return runConfirm(std::move(dialog), std::move(okCaption), DefaultAnswer::Ok);
}

QCoro::Task<bool> confirmDeletionDialog(QWidget* context, QString content, QString okCaption, QString title) {
    return runConfirm(messageDialog(context, title, content), std::move(okCaption), DefaultAnswer::Cancel);
}

QCoro::Task<std::optional<QString>> editDialog(QWidget* context, QString title,
                                               std::optional<QString> initialValue,
                                               std::optional<int> maxLength,
                                               DialogTextField::Validator validator) {
    // Only the starting text is trimmed: "AB12  " opens as "AB12", and no initial value opens an
    // empty field. Blanks typed at the end are not removed here.
    co_return co_await runTextField(context, title, StringUtils::trimRight(initialValue.value_or(QString())),
                                    maxLength, std::move(validator));
}

QCoro::Task<std::optional<QString>> barcodeDialog(QWidget* context) {
    // No length limit and no validator, so callers must tell an empty text, which was confirmed,
    // from no value, which was cancelled.
    co_return co_await runTextField(context, QStringLiteral("Barcode"), QString(), std::nullopt, {});
}

QCoro::Task<std::optional<double>> numberDialog(QWidget* context, int decimals, double initialValue,
                                                QString title, QString signRefusal) {
    DialogPtr<NumberDialog> dialog(new NumberDialog(context, decimals, initialValue, title));
    // An empty refusal means that the caller gave none, so the dialog keeps its own wording.
    if (!signRefusal.isEmpty())
        dialog->setSignRefusal(signRefusal);
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->value();
}

QCoro::Task<std::optional<qint64>> integerDialog(QWidget* context, qint64 initialValue, QString title) {
    DialogPtr<NumberDialog> dialog(
        new NumberDialog(context, 0, double(initialValue), title, NumberDialog::Kind::Integer));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->integerValue();
}

QCoro::Task<std::optional<QDate>> dateDialog(QWidget* context, std::optional<QDate> initialDate,
                                             QString title) {
    DialogPtr<DateDialog> dialog(new DateDialog(context, initialDate, title));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->date();
}

QCoro::Task<std::optional<QString>> syncDataDialog(QWidget* context) {
    DialogPtr<AlertDialog> dialog(new AlertDialog(context, QStringLiteral("Aggiornamento dati")));
    auto* raw = dialog.get();
    dialog->setMessage(QStringLiteral("Confermi la sincronizzazione dei dati?"));
    dialog->addButton(QStringLiteral("CHIUDI"), [raw] { raw->reject(); });
    dialog->addButton(QStringLiteral("TOTALE"), [raw] { raw->done(Full); });
    dialog->addButton(QStringLiteral("AGGIORNA"), [raw] { raw->done(Incremental); });
    // The "TOTALE" button closes with Full, which becomes "T" here, and "AGGIORNA" closes with
    // Incremental, which becomes "N". The default branch takes the reject of "CHIUDI" and any
    // other way of closing, so no synchronisation is chosen by accident.
    switch (co_await dialog->run()) {
    case Full:
        co_return QStringLiteral("T");
    case Incremental:
        co_return QStringLiteral("N");
    default:
        co_return std::nullopt;
    }
}
