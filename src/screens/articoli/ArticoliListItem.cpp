/*
 * Builds and refreshes the compact catalogue row. shapeOf sums up which parts an article needs;
 * buildContent lays those parts out and keeps pointers to the ones whose content can change.
 * updateContent then only swaps texts, prices and picture while the shape stays the same, and
 * returns false when it does not. Title, codes, picture and prices let the mouse through to what
 * lies beneath them, so the image area gets the taps on the picture and the row those on the rest.
 */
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
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QColor grey700 = QColor::fromRgba(0xFF616161);

// The caption goes in as markup because some captions carry non-breaking spaces; only the value is
// escaped.
QString figure(const QString& caption, const QString& value) {
    return caption + QStringLiteral("<span style=\"font-weight:500\">") + value.toHtmlEscaped() +
           QStringLiteral("</span>");
}

QString figuresText(const Articoli& a) {
    return figure(QStringLiteral("E: "), a.formattedEsistenza()) +
           figure(QStringLiteral("&nbsp;&nbsp;I: "), a.formattedImpegnato()) +
           figure(QStringLiteral("&nbsp;&nbsp;C: "), a.formattedDispContabile()) +
           figure(QStringLiteral("&nbsp;&nbsp;O: "), a.formattedOrdinato()) +
           figure(QStringLiteral("&nbsp;&nbsp;D: "), a.formattedDisponibilita());
}

// Swallows the press so that the row does not take the image's tap as its own.
class ImageTapArea : public QWidget {
public:
    // onTap is called without a test, so it must not be empty.
    explicit ImageTapArea(std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("imageTapArea"));
    }

protected:
    // Accepting the press also makes this widget the one that receives the matching release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // A release outside the area cancels the tap: the area is 72 px wide, so letting go at x =
        // 80 does nothing.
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
    // Drawn from here because a virtual call reaches this class's buildContent only after the base
    // constructor has finished.
    redraw();
}

// Each condition by which buildContent or buildSaldi adds or omits a part belongs here, else
// updateContent would keep a row with the wrong parts. Settings count as well as the article:
// switching to the short stock badge changes the shape of a row whose article is the same.
ArticoliListItem::Shape ArticoliListItem::shapeOf(const Articoli& a) const {
    Shape shape;
    shape.image = a.haveImages;
    shape.options = !isInDoc() && ArticoliMoreOptions::isShown();
    shape.saldi = !ArticoliSaldiWidget::hideSaldi();
    shape.preOrdine = Params::canPreOrdini() && a.isInPreOrdine();
    shape.shortSaldi = ArticoliSaldiWidget::showShortSaldi();
    shape.offerta = a.inOfferta();
    shape.inDocumento = a.existInDoc;
    shape.purchasedBefore = a.purchasedBefore;
    shape.ribbon = ribbon(a, isClientePellavo(), false);
    return shape;
}

void ArticoliListItem::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    // m_options is null inside documents. The focus test leaves out keys that a focused child
    // passed up to the row.
    if (menuKey && m_options && hasFocus()) {
        m_options->click();
        return;
    }
    ArticoliBaseItemState::keyPressEvent(event);
}

// Worked out from the current article and not from m_shape, so it does not depend on the row
// having been built.
bool ArticoliListItem::haveBottomRightSlant() const {
    return ribbon(articolo(), isClientePellavo(), false).has_value();
}

// Returns null when stock is hidden, so callers must test the result. The line has no parent yet;
// the layout that takes it gives it one.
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
    // This variant returns before any label named saldiFigures exists, and by that updateContent
    // tells the badge from the figures.
    if (ArticoliSaldiWidget::showShortSaldi()) {
        auto* badge = new ArticoliSaldiRoundedWidget(a);
        badge->setFixedHeight(24);
        row->addWidget(badge);
        row->addStretch(1);
        return line;
    }
    // The leading colons are needed: the local variable hides the function of the same name.
    auto* figuresText = new QLabel(::figuresText(a));
    figuresText->setObjectName(QStringLiteral("saldiFigures"));
    figuresText->setTextFormat(Qt::RichText);
    QFont f = figuresText->font();
    f.setPixelSize(12);
    figuresText->setFont(f);
    // Colours through the palette: a style sheet on each row would make the row's polish many times dearer.
    QPalette palette = figuresText->palette();
    palette.setColor(QPalette::WindowText, grey700);
    figuresText->setPalette(palette);
    // With both bars off the scroll area serves to clip: long figures can be wider than the column
    // without forcing the row wider.
    auto* scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(15);
    scroll->setWidget(figuresText);
    // Transparent: the scroll area fills its figures' background once it holds them.
    scroll->viewport()->setAutoFillBackground(false);
    figuresText->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
    return line;
}

QWidget* ArticoliListItem::buildImage(const Articoli& a) {
    QWidget* image = a.haveImages ? new ArticoliCachedImage(a.imageMain(), ArticoliCachedImage::Fit::Cover,
                                                            ArticoliCachedImage::Failure::Icon, true)
                                  : ArticoliCachedImage::buildIcon();
    // Lets the tap through to the ImageTapArea around the picture.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

void ArticoliListItem::buildContent(QWidget* body) {
    const Articoli& a = articolo();
    // Set first, since the code below reads the options, offer, ribbon and marker flags from it
    // and updateContent later compares against it.
    m_shape = shapeOf(a);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QPointer<ArticoliListItem> self(this);
    auto* imageArea = new ImageTapArea([self] {
        if (self)
            self->zoomImage();
    });
    // The picture's 60 px plus the 6 px margin on either side make a 72 px square.
    imageArea->setFixedSize(imageSize + 12, imageSize + 12);
    m_imageLayout = new QVBoxLayout(imageArea);
    m_imageLayout->setContentsMargins(6, 6, 6, 6);
    m_image = buildImage(a);
    m_imageLayout->addWidget(m_image);
    row->addWidget(imageArea, 0, Qt::AlignVCenter);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 4, 0, 4);
    right->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    m_title = new ShrinkToFitLabel(a.descrizioneEx(), 16, 12);
    m_title->setObjectName(QStringLiteral("descrizione"));
    m_title->setMaxLines(2);
    QFont tf = m_title->font();
    tf.setWeight(QFont::Medium);
    m_title->setFont(tf);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(m_title, 1);
    m_options = m_shape.options ? new ArticoliMoreOptions(a) : nullptr;
    if (m_options)
        titleRow->addWidget(m_options, 0, Qt::AlignTop);
    else
        titleRow->addSpacing(4);
    right->addLayout(titleRow);

    // The codes take the whole width, beside the price column a narrow window would cut the barcode.
    m_codes = new ArticoliListItemInfos(a.codice, a.codStrutturato, a.barcodeDef);
    m_codes->setAttribute(Qt::WA_TransparentForMouseEvents);
    right->addWidget(m_codes);
    auto* lower = new QHBoxLayout;
    m_infos = new QVBoxLayout;
    m_infos->setSpacing(2);
    // The stretch pushes the stock line down, level with the prices.
    m_infos->addStretch(1);
    m_saldi = buildSaldi(a);
    // Null both when there is no stock line and when it shows the rounded badge.
    m_figures = m_saldi ? m_saldi->findChild<QLabel*>(QStringLiteral("saldiFigures")) : nullptr;
    if (m_saldi)
        m_infos->addWidget(m_saldi);
    lower->addLayout(m_infos, 1);
    auto* prices = new QVBoxLayout;
    prices->setSpacing(0);
    // The ribbon's band crosses the whole corner square: the price keeps clear of all of it.
    prices->setContentsMargins(0, 0, m_shape.ribbon ? SlantRibbon::side : 0, 0);
    // The struck base for comparison exists only for an article on offer; otherwise the pointer
    // stays null and updateContent skips it.
    m_original = m_shape.offerta ? new TextPrezzo(prezzoOriginale(), grey700, 10) : nullptr;
    if (m_original) {
        m_original->setObjectName(QStringLiteral("prezzoOriginale"));
        prices->addWidget(m_original);
    }
    m_price = new TextPrezzo(prezzo(), prezzoColor(a), 18);
    m_price->setObjectName(QStringLiteral("prezzo"));
    prices->addWidget(m_price);
    auto* priceBox = new QWidget;
    priceBox->setFixedWidth(priceColumnWidth);
    priceBox->setLayout(prices);
    priceBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    lower->addWidget(priceBox, 0, Qt::AlignBottom);
    right->addLayout(lower);
    row->addLayout(right, 1);

    // The markers are children of body outside its layout, so they take no room; made after the
    // layout's widgets, they lie above them.
    if (m_shape.inDocumento)
        (new SlantArticoloInDocumento(body))->move(0, 0);
    if (m_shape.purchasedBefore)
        new SlantArticoloPurchasedBefore(body);
    placeRibbon(body, SlantRibbon::Corner::BottomRight);
}

// Returns false before touching anything if the row was never built or needs other parts. Example:
// an article that goes on offer needs a second price, so its shape differs and the widgets kept
// here will not do.
bool ArticoliListItem::updateContent() {
    const Articoli& a = articolo();
    if (!m_title || shapeOf(a) != m_shape)
        return false;
    // Without images the row shows the fixed icon, which needs no refresh.
    if (m_shape.image) {
        m_imageLayout->removeWidget(m_image);
        // deleteLater acts only once control is back in the event loop; hiding keeps the old
        // picture from showing beside the new one until then.
        m_image->hide();
        m_image->deleteLater();
        m_image = buildImage(a);
        m_imageLayout->addWidget(m_image);
    }
    m_title->setText(a.descrizioneEx());
    if (m_options)
        m_options->setArticolo(a);
    m_codes->setCodes(a.codice, a.codStrutturato, a.barcodeDef);
    if (m_figures) {
        m_figures->setText(figuresText(a));
        // The scroll area does not resize its widget by default, so without this a longer text
        // would be cut at the old label's width.
        m_figures->adjustSize();
    } else if (m_saldi) {
        // The badges are small painted widgets: built again rather than given setters of their own.
        m_infos->removeWidget(m_saldi);
        m_saldi->hide();
        m_saldi->deleteLater();
        m_saldi = buildSaldi(a);
        // Appended after the stretch, the same place buildContent gave it.
        m_infos->addWidget(m_saldi);
    }
    if (m_original)
        m_original->setText(prezzoOriginale());
    m_price->setText(prezzo());
    m_price->setColor(prezzoColor(a));
    return true;
}
