/*
 * Fills the dialog with a spinner row and keeps a pointer to that row's label, through which the
 * message is read and replaced while the dialog is up. The pointer is good only as long as the row
 * lives.
 */
#include "widgets/PrintWaitDialog.h"

#include "widgets/SpinnerMessageRow.h"

#include <QLabel>

namespace {
constexpr int printMaxLines = 3;
}

PrintWaitDialog::PrintWaitDialog(QWidget* context, const QString& title, const QString& message)
    : AlertDialog(context, title) {
    setDismissible(false);
    setClosable(false);
    auto* row = new SpinnerMessageRow(message, printMaxLines);
    m_message = row->message();
    setContent(row);
}

QString PrintWaitDialog::message() const {
    return m_message->text();
}

void PrintWaitDialog::setMessage(const QString& message) {
    m_message->setText(message);
}
