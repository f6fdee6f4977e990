#pragma once

#include "shell/BaseAppBarFragment.h"

// A page of the document detail. The detail drives its app bar, and a scan that reaches the page (the
// page shown is the front-most listener) goes to the detail, whose catalogue makes a row of it.
class DocumentiDetailPage : public BaseAppBarFragment {
    Q_OBJECT
public:
    using BaseAppBarFragment::BaseAppBarFragment;

    void onBarcodeScanned(const QString& barcode) override;
};
