#pragma once

#include "screens/articoli/ArticoliBaseItemState.h"

// The compact catalogue row: image, description, codes and stock line, prices, corner markers, the
// bottom-right ribbon and, outside documents, the more-options menu.
class ArticoliListItem : public ArticoliBaseItemState {
    Q_OBJECT
public:
    static constexpr int minHeight = 70;
    static constexpr int imageSize = 60;
    static constexpr int priceColumnWidth = 110;

    ArticoliListItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                     QWidget* parent = nullptr);

    bool haveBottomRightSlant() const;
    // The stock line: nothing, the rounded availability badge, or the five figures.
    static QWidget* buildSaldi(const Articoli& articolo);

protected:
    void buildContent(QWidget* body) override;
};
