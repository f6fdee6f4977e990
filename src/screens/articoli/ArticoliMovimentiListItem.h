#pragma once

#include "models/ArticoliMovimenti.h"

#include <QWidget>

// A stock movement, 64 high, on grey when off the books: the party (or "Rettifica") with the signed
// quantity, the document and the reason in small grey type, the unit price and the row amount.
class ArticoliMovimentiListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    ArticoliMovimentiListItem(const ArticoliMovimenti& movimento, double quantita, QWidget* parent = nullptr);

    // Grey for an off-the-books movement, else none.
    QColor background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background = Qt::transparent;
};
