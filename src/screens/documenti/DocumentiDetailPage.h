#pragma once

#include "shell/BaseAppBarFragment.h"
#include "widgets/AppIcons.h"

#include <functional>

// A page of the document detail. The detail drives its app bar, and a scan that reaches the page (the
// page shown is the front-most listener) goes to the detail, whose catalogue makes a row of it.
class DocumentiDetailPage : public BaseAppBarFragment {
    Q_OBJECT
public:
    using BaseAppBarFragment::BaseAppBarFragment;

    void onBarcodeScanned(const QString& barcode) override;
    bool readsBarcodes() const override;

    // A white icon button of the app bar; the tap runs while the owner lives.
    static QWidget* appBarButton(const QString& name, AppIcons::Icon icon, QWidget* owner,
                                 std::function<void()> onTap);
    static QWidget* appBarButton(const QString& name, const QPixmap& icon, QWidget* owner,
                                 std::function<void()> onTap);
    // Paints the widget's background white.
    static void paintWhite(QWidget* widget);
};
