/*
 * Connects the pages to the document detail that contains them and gives them shared helpers for
 * app bar buttons and white backgrounds. Scans, and the question whether scans are wanted, are
 * passed to the detail found among the page's parents. Without such a parent a scan is ignored and
 * the page reads no barcodes.
 */
#include "screens/documenti/DocumentiDetailPage.h"

#include "screens/documenti/DocumentiDetails.h"

#include <QPointer>
#include <QToolButton>

namespace {
// Searched at each call, so a page needs no pointer to its detail and may be created before it is
// placed inside one.
DocumentiDetails* detailsOf(const QWidget* page) {
    for (QWidget* widget = page->parentWidget(); widget; widget = widget->parentWidget())
        if (auto* details = qobject_cast<DocumentiDetails*>(widget))
            return details;
    return nullptr;
}
} // namespace

void DocumentiDetailPage::onBarcodeScanned(const QString& barcode) {
    if (DocumentiDetails* details = detailsOf(this))
        details->onBarcodeScanned(barcode);
}

bool DocumentiDetailPage::readsBarcodes() const {
    const DocumentiDetails* details = detailsOf(this);
    return details && details->readsBarcodes();
}

QWidget* DocumentiDetailPage::appBarButton(const QString& name, AppIcons::Icon icon, QWidget* owner,
                                           std::function<void()> onTap) {
    return appBarButton(name, AppIcons::pixmap(icon, 24, Qt::white), owner, std::move(onTap));
}

QWidget* DocumentiDetailPage::appBarButton(const QString& name, const QPixmap& icon, QWidget* owner,
                                           std::function<void()> onTap) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    // The button belongs to the app bar rather than to the owner, so a tap can still arrive after
    // the owner is gone.
    QPointer<QWidget> alive(owner);
    QObject::connect(button, &QToolButton::clicked, button, [alive, onTap = std::move(onTap)] {
        if (alive)
            onTap();
    });
    return button;
}

void DocumentiDetailPage::paintWhite(QWidget* widget) {
    // Without this flag the palette colour set below would not be painted on a child widget.
    widget->setAutoFillBackground(true);
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, Qt::white);
    widget->setPalette(colours);
}
