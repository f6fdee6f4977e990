#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class NumericPad;
class QLabel;
class TextNotifier;

// The body of the full-screen quantity editors: the quantity typed on the pad in large type, what is
// known of the article, or that the scanned barcode matched none, and the editor's own elements, scrolling
// above the pad, which stays whole at the bottom.
class ArticoloQuantita : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultMaxLength = 6;
    static constexpr int valuePixelSize = 24;
    static constexpr int notFoundHeight = 30;
    static constexpr int codiceWidth = 70;
    // The detail host's kind of an article.
    static constexpr int articoloDetailKind = 1;

    struct Fields {
        TextNotifier* value = nullptr;
        std::optional<Articoli> articolo;
        QString barcode;
        QString hint;
        QList<QWidget*> extras;
        std::function<void()> onConfirm;
        // Called with the article created here for the barcode.
        std::function<void(const Articoli&)> onArticoloChanged;
        int maxLength = defaultMaxLength;
    };

    explicit ArticoloQuantita(Fields fields, QWidget* parent = nullptr);

    QLabel* valueLabel() const { return m_valueLabel; }
    NumericPad* pad() const { return m_pad; }

private:
    QWidget* buildArticolo() const;
    QWidget* buildNotFound();
    void showValue();
    // Opens the article detail on a new article for the barcode and shows the one it stores.
    QCoro::Task<> creaArticolo();

    QPointer<TextNotifier> m_value;
    std::optional<Articoli> m_articolo;
    QString m_barcode;
    QString m_hint;
    std::function<void(const Articoli&)> m_onArticoloChanged;
    QWidget* m_articoloPart;
    int m_maxLength;
    QLabel* m_valueLabel;
    NumericPad* m_pad;
};
