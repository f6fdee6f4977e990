#pragma once

#include "models/ListiniPrezzi.h"

#include <QString>
#include <QWidget>
#include <optional>

class QStackedWidget;
class QVBoxLayout;

// The "Informazioni Aggiuntive" panel of a document row: the row's price against the article's last
// purchase cost and against the row's minimum price, each with difference, markup and margin. Collapsed at
// first; a tap on its lower part toggles it. The last cost it finds is announced to the row's card.
class ArticoliDetailUCA : public QWidget {
    Q_OBJECT
public:
    struct Fields {
        QString codice;
        // The document's prices include VAT.
        bool lordo = false;
        double prezzo = 0;
        // 0 when there is none.
        double prezzoMin = 0;
    };

    explicit ArticoliDetailUCA(Fields fields, QWidget* parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    const std::optional<ListiniPrezzi>& ultimoCostoRow() const { return m_uca; }
    // The row's price and minimum price changed: the rows are drawn again, the last cost is not asked again.
    void setPrezzi(double prezzo, double prezzoMin);

Q_SIGNALS:
    // The last cost as the document prices it (VAT-inclusive for a gross document), 0 without one.
    void ultimoCostoChanged(double value);

private:
    QCoro::Task<> findUCA();
    void rebuild();
    QWidget* buildExpanded();
    QWidget* _buildUCA(double prezzo);
    QWidget* _buildPrezzoMin(double prezzo, double prezzoMin);

    Fields m_fields;
    std::optional<ListiniPrezzi> m_uca;
    bool m_expanded = false;
    QStackedWidget* m_stack;
};
