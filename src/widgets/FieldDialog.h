#pragma once

#include "widgets/AlertDialog.h"

class DialogTextField;

// An alert that asks for one value in a field, with "ANNULLA" and "OK": "OK", or Return in the field,
// runs the field's check and closes only when it passes.
class FieldDialog : public AlertDialog {
    Q_OBJECT
public:
    FieldDialog(QWidget* context, const QString& title);

    // Puts the field in the dialog.
    void setField(DialogTextField* field);
    DialogTextField* field() const { return m_field; }

    // The confirm action.
    void confirm();

private:
    DialogTextField* m_field = nullptr;
};
