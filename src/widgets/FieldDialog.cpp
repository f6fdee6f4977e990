#include "widgets/FieldDialog.h"

#include "widgets/DialogTextField.h"

#include <QLineEdit>

FieldDialog::FieldDialog(QWidget* context, const QString& title) : AlertDialog(context, title) {}

void FieldDialog::setField(DialogTextField* field, bool confirmOnEnter) {
    m_field = field;
    setContent(field);
    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    addButton(QStringLiteral("Ok"), [this] { confirm(); });
    if (confirmOnEnter)
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, &FieldDialog::confirm);
}

void FieldDialog::confirm() {
    if (m_field && m_field->validate())
        accept();
}
