#pragma once

#include "models/DocR.h"
#include "widgets/SlantRibbon.h"

#include "widgets/InkWell.h"

#include <optional>

class DocT;

// One row of the rows page: description with the price ribbon, article codes, quantity, price and
// discounts, and the row total.
class DocumentRowsListItem : public InkWell {
    Q_OBJECT
public:
    static inline const QColor totaleColor = QColor::fromRgba(0xFF303F9F);

    DocumentRowsListItem(const DocR& row, const DocT& doc, QWidget* parent = nullptr);

    // The price origin as a ribbon: typed by hand (unless the installation hides it), contract, offer.
    static std::optional<SlantRibbon> ribbon(const DocR& row);
    // Quantity with its unit, price, and the discounts when there are any.
    static QString dettaglio(const DocR& row, const DocT& doc);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
