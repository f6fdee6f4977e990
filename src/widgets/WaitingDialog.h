#pragma once

#include "widgets/BarrierDialog.h"

class QLabel;

// The dialog shown while an operation runs: a title and a spinner. It cannot be dismissed: a click
// outside, Escape, the back key and close requests leave it open; only finish() closes it.
class WaitingDialog : public BarrierDialog {
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget* context, const QString& text = QStringLiteral("Attendere..."));

    QString text() const;
    void setText(const QString& text);
    void finish();

private:
    QLabel* m_title;
};
