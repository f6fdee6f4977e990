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
    redraw();
}

void ArticoliCardItem::buildContent(QWidget* body) {
    const Articoli& a = articolo();
    auto* outer = new QVBoxLayout(body);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* card = new ArticoliFragmentCard;
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new ArticoliFragmentCardDescription(a));
    QWidget* image = a.haveImages ? new ArticoliCachedImage(a.imageMain(), ArticoliCachedImage::Fit::Cover,
                                                            ArticoliCachedImage::Failure::Icon, true)
                                  : ArticoliCachedImage::buildIcon();
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setMinimumHeight(60);
    column->addWidget(image, 1);
    column->addWidget(new ArticoliFragmentCardBottom(a, lordo(), ArticoliFragmentCardBottom::Kind::Card));
    placeRibbon(body, SlantRibbon::Corner::TopRight);
}
