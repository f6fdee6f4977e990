#pragma once

#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>

class QLabel;

// The internal notes of a verification, read-only, on a page of their own.
class VerificheDocNoteInternePage : public FullScreenDialogPage {
    Q_OBJECT
public:
    explicit VerificheDocNoteInternePage(const QString& note, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, QString note);

    QLabel* noteLabel() const { return m_note; }

private:
    QLabel* m_note;
};
