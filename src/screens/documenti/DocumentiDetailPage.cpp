#include "screens/documenti/DocumentiDetailPage.h"

#include "screens/documenti/DocumentiDetails.h"

void DocumentiDetailPage::onBarcodeScanned(const QString& barcode) {
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* details = qobject_cast<DocumentiDetails*>(widget)) {
            details->onBarcodeScanned(barcode);
            return;
        }
}
