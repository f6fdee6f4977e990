/*
 * Shows one article with its pictures, which are looked up after the widget is first drawn. The
 * constructor draws once with m_images unset, giving the waiting widget, and loadImages() draws
 * again when the lookup ends. buildContent() lays out the card and buildImages() picks the waiting
 * widget, the no-picture notice or a pager. m_position carries the page across redraws.
 */
#include "screens/articoli/ArticoliSingleItem.h"

#include "screens/articoli/ArticoliCachedImage.h"
#include "screens/articoli/ArticoliFragmentCard.h"
#include "screens/articoli/ArticoliFragmentCardBottom.h"
#include "screens/articoli/ArticoliFragmentCardDescription.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "widgets/ContentWaitWidget.h"
#include "widgets/NoImage.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int pagerDotSize = 8;
} // namespace

ArticoliSingleItem::ArticoliSingleItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                                       QWidget* parent)
    : ArticoliBaseItemState(std::move(articolo), std::move(docT), lordo, std::move(onTap), parent) {
    setObjectName(QStringLiteral("articoliSingleItem"));
    redraw();
    loadImages();
}

QCoro::Task<> ArticoliSingleItem::loadImages() {
    // The widget may be destroyed while the lookup is suspended; the guarded pointer then turns
    // null and no member is touched.
    QPointer<ArticoliSingleItem> self(this);
    QList<Images> images;
    try {
        auto finding = Images::findByArticolo(articolo().codice);
        images = co_await std::move(finding);
    } catch (const std::exception&) {
        // A failed lookup ends like an article without pictures, so the waiting widget does not
        // stay up forever.
        images.clear();
    }
    if (!self)
        co_return;
    m_images = images;
    redraw();
}

QWidget* ArticoliSingleItem::buildImages() {
    // Cleared first, so pager() returns null whenever the waiting widget or the notice is shown.
    m_pager = nullptr;
    if (!m_images)
        return new ContentWaitWidget;
    if (m_images->isEmpty())
        return new NoImage(noImagesMessage);
    m_pager = new ArticoliImagesPager(
        *m_images,
        [](const Images& image) {
            auto* page = new QWidget;
            auto* layout = new QVBoxLayout(page);
            layout->setContentsMargins(8, 8, 8, 8);
            layout->addWidget(new ArticoliCachedImage(QString::number(image.id.value_or(0)),
                                                      ArticoliCachedImage::Fit::Contain,
                                                      ArticoliCachedImage::Failure::Picture, true));
            return page;
        },
        false, pagerDotSize);
    m_pager->setCurrentIndex(m_position);
    // An earlier pager may be destroyed after its successor is stored. Comparing with the captured
    // pointer keeps that late signal from clearing the new one.
    connect(m_pager, &QObject::destroyed, this, [this, pager = m_pager] {
        if (m_pager == pager)
            m_pager = nullptr;
    });
    return m_pager;
}

void ArticoliSingleItem::buildContent(QWidget* body) {
    // Must come before buildImages(), which resets m_pager and opens the new pager at m_position.
    if (m_pager)
        m_position = m_pager->currentIndex();
    const Articoli& a = articolo();
    QVBoxLayout* column = ArticoliFragmentCard::placeIn(body, 8);
    column->addWidget(new ArticoliFragmentCardDescription(a));
    column->addWidget(buildImages(), 1);
    column->addWidget(new ArticoliFragmentCardBottom(a, lordo(), ArticoliFragmentCardBottom::Kind::Single));
    placeRibbon(body, SlantRibbon::Corner::TopRight);
}
