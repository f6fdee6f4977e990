#include "screens/articoli/ArticoliListItem.h"

#include "data/Params.h"
#include "screens/articoli/ArticoliCachedImage.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "screens/articoli/ArticoliSaldiRoundedWidget.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ArticoliPreOrdineWidget.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/SlantArticoloInDocumento.h"
#include "widgets/SlantArticoloPurchasedBefore.h"
#include "widgets/SlantRibbon.h"
#include "widgets/TextPrezzo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor grey700 = QColor::fromRgba(0xFF616161);

QString figure(const QString& caption, const QString& value) {
    return caption + QStringLiteral("<span style=\"font-weight:500\">") + value.toHtmlEscaped() +
           QStringLiteral("</span>");
}

// Swallows the press so that the row does not take the image's tap as its own.
class ImageTapArea : public QWidget {
public:
    explicit ImageTapArea(std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("imageTapArea"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

ArticoliListItem::ArticoliListItem(Articoli articolo, bool lordo, std::shared_ptr<DocT> docT, OnTap onTap,
                                   QWidget* parent)
    : ArticoliBaseItemState(std::move(articolo), std::move(docT), lordo, std::move(onTap), parent) {
    setObjectName(QStringLiteral("articoliListItem"));
    setMinimumHeight(minHeight);
    redraw();
}

bool ArticoliListItem::haveBottomRightSlant() const {
    return ribbon(articolo(), isClientePellavo(), false).has_value();
}

QWidget* ArticoliListItem::buildSaldi(const Articoli& a) {
    if (ArticoliSaldiWidget::hideSaldi())
        return nullptr;
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("saldiLine"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (Params::canPreOrdini() && a.isInPreOrdine()) {
        auto* badge = new ArticoliPreOrdineWidget(a.formattedQuantitaPreOrdine());
        badge->setFixedHeight(18);
        row->addWidget(badge);
    }
    if (ArticoliSaldiWidget::showShortSaldi()) {
        auto* badge = new ArticoliSaldiRoundedWidget(a);
        badge->setFixedHeight(24);
        row->addWidget(badge);
        row->addStretch(1);
        return line;
    }
    auto* figures = new QLabel(figure(QStringLiteral("E: "), a.formattedEsistenza()) +
                               figure(QStringLiteral("&nbsp;&nbsp;I: "), a.formattedImpegnato()) +
                               figure(QStringLiteral("&nbsp;&nbsp;C: "), a.formattedDispContabile()) +
                               figure(QStringLiteral("&nbsp;&nbsp;O: "), a.formattedOrdinato()) +
                               figure(QStringLiteral("&nbsp;&nbsp;D: "), a.formattedDisponibilita()));
    figures->setObjectName(QStringLiteral("saldiFigures"));
    figures->setTextFormat(Qt::RichText);
    QFont f = figures->font();
    f.setPixelSize(12);
    figures->setFont(f);
    // Colours through the palette: a style sheet on each row would make the row's polish many times dearer.
    QPalette palette = figures->palette();
    palette.setColor(QPalette::WindowText, grey700);
    figures->setPalette(palette);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(15);
    scroll->setWidget(figures);
    // Transparent: the scroll area fills its figures' background once it holds them.
    scroll->viewport()->setAutoFillBackground(false);
    figures->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
    return line;
}

void ArticoliListItem::buildContent(QWidget* body) {
    const Articoli& a = articolo();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QPointer<ArticoliListItem> self(this);
    auto* imageArea = new ImageTapArea([self] {
        if (self)
            self->zoomImage();
    });
    imageArea->setFixedSize(imageSize + 12, imageSize + 12);
    auto* imageLayout = new QVBoxLayout(imageArea);
    imageLayout->setContentsMargins(6, 6, 6, 6);
    QWidget* image = a.haveImages ? new ArticoliCachedImage(a.imageMain(), ArticoliCachedImage::Fit::Cover,
                                                            ArticoliCachedImage::Failure::Icon, true)
                                  : ArticoliCachedImage::buildIcon();
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    imageLayout->addWidget(image);
    row->addWidget(imageArea, 0, Qt::AlignVCenter);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 4, 0, 4);
    right->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    auto* title = new ShrinkToFitLabel(a.descrizioneEx(), 16, 12);
    title->setObjectName(QStringLiteral("descrizione"));
    title->setMaxLines(2);
    QFont tf = title->font();
    tf.setWeight(QFont::Medium);
    title->setFont(tf);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(title, 1);
    if (!isInDoc() && ArticoliMoreOptions::isShown())
        titleRow->addWidget(new ArticoliMoreOptions(a), 0, Qt::AlignTop);
    else
        titleRow->addSpacing(4);
    right->addLayout(titleRow);

    // The codes take the whole width, beside the price column a narrow window would cut the barcode.
    auto* codes = new ArticoliListItemInfos(a.codice, a.codStrutturato, a.barcodeDef);
    codes->setAttribute(Qt::WA_TransparentForMouseEvents);
    right->addWidget(codes);
    auto* lower = new QHBoxLayout;
    auto* infos = new QVBoxLayout;
    infos->setSpacing(2);
    infos->addStretch(1);
    if (QWidget* saldi = buildSaldi(a))
        infos->addWidget(saldi);
    lower->addLayout(infos, 1);
    auto* prices = new QVBoxLayout;
    prices->setSpacing(0);
    // The ribbon's band crosses the whole corner square: the price keeps clear of all of it.
    prices->setContentsMargins(0, 0, haveBottomRightSlant() ? SlantRibbon::side : 0, 0);
    if (a.inOfferta()) {
        auto* original = new TextPrezzo(prezzoOriginale(), grey700, 10);
        original->setObjectName(QStringLiteral("prezzoOriginale"));
        prices->addWidget(original);
    }
    auto* price = new TextPrezzo(prezzo(), prezzoColor(a), 18);
    price->setObjectName(QStringLiteral("prezzo"));
    prices->addWidget(price);
    auto* priceBox = new QWidget;
    priceBox->setFixedWidth(priceColumnWidth);
    priceBox->setLayout(prices);
    priceBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    lower->addWidget(priceBox, 0, Qt::AlignBottom);
    right->addLayout(lower);
    row->addLayout(right, 1);

    if (a.existInDoc)
        (new SlantArticoloInDocumento(body))->move(0, 0);
    if (a.purchasedBefore)
        new SlantArticoloPurchasedBefore(body);
    placeRibbon(body, SlantRibbon::Corner::BottomRight);
}
