/*
 * Sets up a text field that also listens for barcode scans.
 */
#include "widgets/TextFormFieldDialog.h"

TextFormFieldDialog::TextFormFieldDialog(const QString& text, std::optional<int> maxLength,
                                         Validator validator, std::function<void()> doneFunc, QWidget* parent)
    : DialogTextField(text, parent), m_doneFunc(std::move(doneFunc)) {
    setValidator(std::move(validator));
    if (maxLength)
        setMaxLength(*maxLength);
    m_scans = BarcodeScanRouter::listen(this, [this](const QString& barcode) {
        // The text is replaced first, so the confirm action finds the barcode already in the
        // field.
        setText(barcode);
        if (m_doneFunc)
            m_doneFunc();
    });
}
