/*
 * Joins a text field to an alert's cancel and confirm buttons; setField has to come first, as
 * confirm does nothing without a field.
 */
#include "widgets/FieldDialog.h"

#include "widgets/DialogTextField.h"

FieldDialog::FieldDialog(QWidget* context, const QString& title) : AlertDialog(context, title) {}

void FieldDialog::setField(DialogTextField* field) {
    m_field = field;
    setContent(field);
    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    setDefaultButton(addButton(QStringLiteral("Ok"), [this] { confirm(); }));
}

void FieldDialog::confirm() {
    if (m_field && m_field->validate())
        accept();
}
