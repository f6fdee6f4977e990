/*
 * Composes the catalogue tile from the shared article item, stacking description, picture and
 * price in one column and letting the picture take the spare height.
 */
#include "screens/articoli/ArticoliCardItem.h"

#include "screens/articoli/ArticoliCachedImage.h"
#include "screens/articoli/ArticoliFragmentCard.h"
#include "screens/articoli/ArticoliFragmentCardBottom.h"
#include "screens/articoli/ArticoliFragmentCardDescription.h"

#include <QVBoxLayout>

ArticoliCardItem::ArticoliCardItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                                   QWidget* parent)
    : ArticoliBaseItemState(std::move(articolo), std::move(docT), lordo, std::move(onTap), parent) {
    setObjectName(QStringLiteral("articoliCardItem"));
    // The content is built here because the base constructor cannot reach this class's
    // buildContent().
    redraw();
}

void ArticoliCardItem::buildContent(QWidget* body) {
    const Articoli& a = articolo();
    QVBoxLayout* column = ArticoliFragmentCard::placeIn(body, 4);
    column->addWidget(new ArticoliFragmentCardDescription(a));
    QWidget* image = a.haveImages ? new ArticoliCachedImage(a.imageMain(), ArticoliCachedImage::Fit::Cover,
                                                            ArticoliCachedImage::Failure::Icon, true)
                                  : ArticoliCachedImage::buildIcon();
    // The picture lets the mouse through, so a tap on it reaches the item and opens the article.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setMinimumHeight(60);
    column->addWidget(image, 1);
    column->addWidget(new ArticoliFragmentCardBottom(a, lordo(), ArticoliFragmentCardBottom::Kind::Card));
    // Placed last, the ribbon is the newest child of the body and is stacked above the column.
    placeRibbon(body, SlantRibbon::Corner::TopRight);
}
