#pragma once

#include "widgets/AlertDialog.h"

class QLabel;

// The dialog of a print in progress: a title over a spinner and a message of at most three lines.
// It cannot be dismissed; the owner closes it.
class PrintWaitDialog : public AlertDialog {
    Q_OBJECT
public:
    PrintWaitDialog(QWidget* context, const QString& title, const QString& message);

    QString message() const;
    void setMessage(const QString& message);

private:
    QLabel* m_message = nullptr;
};
