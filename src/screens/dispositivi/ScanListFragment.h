#pragma once

#include "models/Articoli.h"
#include "models/Barcodes.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/dispositivi/ScanListBody.h"
#include "shell/BaseFragmentStateList.h"
#include "shell/WidgetViewContext.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

// A list that sits over the scan bar inside the keyboard-wedge capture: codes from the scanner, from the
// bar and articles picked in the bar all reach one scan action. An empty code without an article is
// ignored; a code is looked up as the screen says, and one that finds no article says so.
template <typename T> class ScanListFragment : public BaseFragmentStateList<T> {
public:
    using BaseFragmentStateList<T>::BaseFragmentStateList;

    ScanListBody* scanBody() const { return m_body; }

    void onBarcodeScanned(const QString& barcode) override { scan(barcode, std::nullopt); }
    bool readsBarcodes() const override { return RawBarcodeScan::isOn(); }

    QCoro::Task<> scan(QString code, std::optional<Articoli> articolo) {
        QPointer<ScanListFragment> self(this);
        if (code.isEmpty() && !articolo)
            co_return;
        std::optional<QString> failure;
        try {
            if (!articolo && !code.trimmed().isEmpty()) {
                auto finding = findArticolo(code);
                articolo = co_await std::move(finding);
            }
            if (!self)
                co_return;
            if (!articolo) {
                WidgetViewContext(this).toastError(QStringLiteral("Articolo non trovato"));
                co_return;
            }
            auto taking = onArticolo(std::move(*articolo));
            co_await std::move(taking);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (failure && self)
            WidgetViewContext(this).toastError(*failure);
    }

protected:
    // The article of a code that is not blank; a barcode by default.
    virtual QCoro::Task<std::optional<Articoli>> findArticolo(QString code) {
        return Barcodes::findArticolo(code);
    }
    // What the screen does with the scanned or picked article.
    virtual QCoro::Task<> onArticolo(Articoli articolo) = 0;

    QWidget* buildHasData() override {
        if (!m_body) {
            QPointer<ScanListFragment> self(this);
            m_body = new ScanListBody(BaseFragmentStateList<T>::buildHasData(),
                                      [self](const QString& code, const std::optional<Articoli>& articolo) {
                                          if (self)
                                              self->scan(code, articolo);
                                      });
        }
        return m_body;
    }

private:
    QPointer<ScanListBody> m_body;
};
