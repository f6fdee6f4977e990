#pragma once

#include "widgets/BarcodeScanRouter.h"
#include "widgets/DialogTextField.h"

// The field of the text and barcode dialogs: a scanned barcode replaces its whole text and then
// runs the dialog's confirm action, as if "OK" had been pressed.
class TextFormFieldDialog : public DialogTextField {
    Q_OBJECT
public:
    TextFormFieldDialog(const QString& text, std::optional<int> maxLength, Validator validator,
                        std::function<void()> doneFunc, QWidget* parent = nullptr);

private:
    std::function<void()> m_doneFunc;
    BarcodeScanRouter::Subscription m_scans;
};
