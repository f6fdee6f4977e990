#pragma once

#include "screens/articoli/ArticoliBaseItemState.h"

// A tile of the catalogue grid: description strip, main image, stock and price bottom, top-right ribbon.
class ArticoliCardItem : public ArticoliBaseItemState {
    Q_OBJECT
public:
    ArticoliCardItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                     QWidget* parent = nullptr);

protected:
    void buildContent(QWidget* body) override;
};
