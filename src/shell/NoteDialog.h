#pragma once

#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>
#include <optional>

class QPlainTextEdit;

// The full-screen editor of a free note: "Note", with "CONFERMA" giving the text as it stands (possibly
// empty); Enter starts a new line.
class NoteDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    explicit NoteDialog(const QString& note, QWidget* parent = nullptr);

    // The edited text, or none when the page was left without confirming.
    static QCoro::Task<std::optional<QString>> show(QWidget* context, QString note);

    QPlainTextEdit* field() const { return m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* m_field;
};
