/*
 * Builds the lower part of a catalogue card from one article: an optional stock part above a strip
 * with codes and price. The stock part is absent, a short row, a row of cells or a folding list,
 * depending on the stock settings and, for the full form, on the card kind. Everything is read
 * from the article during construction, so a changed article needs a new widget. Only the folding
 * list sets the header, list and animation members, which toggle then uses to open and close it.
 */
#include "screens/articoli/ArticoliFragmentCardBottom.h"

#include "data/Params.h"
#include "models/Articoli.h"
#include "screens/articoli/ArticoliSaldiInfoWidget.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "shell/ItemInfoBase.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/TextPrezzo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
struct Figure {
    QString title;
    QString value;
};

// Gives the stock figures in display order, shared by the folding list and the row of cells. The
// pre-order figure comes first and only for an article in pre-order while pre-orders are enabled,
// so the list has six entries or five.
QList<Figure> figures(const Articoli& a) {
    QList<Figure> list;
    if (Params::canPreOrdini() && a.isInPreOrdine())
        list << Figure{QStringLiteral("In PreOrdine"), a.formattedQuantitaPreOrdine()};
    list << Figure{QStringLiteral("Esistenza"), a.formattedEsistenza()}
         << Figure{QStringLiteral("Ord. da clienti"), a.formattedImpegnato()}
         << Figure{QStringLiteral("Disp. per la vendita"), a.formattedDispContabile()}
         << Figure{QStringLiteral("Ord. a fornitori"), a.formattedOrdinato()}
         << Figure{QStringLiteral("Disponibilità"), a.formattedDisponibilita()};
    return list;
}

// Makes a line with a small grey icon and a text that starts at 13 pixels and may shrink to
// `minPixels` when space is short.
QWidget* iconLine(AppIcons::Icon icon, const QString& text, int minPixels) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* glyph = new QLabel;
    glyph->setPixmap(AppIcons::pixmap(icon, 14, MaterialColors::grey600));
    row->addWidget(glyph);
    auto* label = new ShrinkToFitLabel(text, 13, minPixels);
    row->addWidget(label, 1);
    return line;
}

QWidget* codes(const Articoli& a, ArticoliFragmentCardBottom::Kind kind) {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("cardCodes"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(8, 2, 4, 2);
    column->setSpacing(0);
    if (kind == ArticoliFragmentCardBottom::Kind::Card) {
        column->addWidget(iconLine(AppIcons::Icon::Label, a.codice, 10));
        if (!a.codStrutturato.isEmpty())
            column->addWidget(new ShrinkToFitLabel(a.codStrutturato, 13, 6));
    } else {
        const QString first = a.codStrutturato.isEmpty()
                                  ? a.codice
                                  : a.codice + QStringLiteral("   \u2691 ") + a.codStrutturato;
        column->addWidget(iconLine(AppIcons::Icon::Label, first, 10));
        if (!a.barcodeDef.isEmpty())
            column->addWidget(iconLine(AppIcons::Icon::Barcode, a.barcodeDef, 12));
    }
    return part;
}

// Gives null for an article without a price, and the caller then leaves the box out so that the
// codes take the whole strip. `lordo` chooses between the two formatted forms for both prices
// alike. On offer, the original price stands above the current one in smaller type, 12 against 18.
QWidget* price(const Articoli& a, bool lordo) {
    if (!a.havePrice())
        return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("priceBox"));
    box->setMinimumWidth(80);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#priceBox { background: #90A4AE; border-top-left-radius: 8px; "
                                      "border-bottom-left-radius: 8px; }"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(8, 2, 8, 2);
    column->setSpacing(0);
    if (a.inOfferta()) {
        auto* original =
            new TextPrezzo(lordo ? a.formattedPrezzoOriginaleScL() : a.formattedPrezzoOriginaleScN(),
                           MaterialColors::grey300, 12, true);
        original->setObjectName(QStringLiteral("prezzoOriginale"));
        column->addWidget(original);
    }
    auto* shown = new TextPrezzo(lordo ? a.formattedPrezzoScL() : a.formattedPrezzoScN(), Qt::white, 18);
    shown->setObjectName(QStringLiteral("prezzo"));
    column->addWidget(shown);
    return box;
}
// The full stock form: a thin divider on top of its content.
QVBoxLayout* fullFormColumn(QWidget* full) {
    full->setObjectName(QStringLiteral("saldiFull"));
    auto* column = new QVBoxLayout(full);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    return column;
}
} // namespace

ArticoliFragmentCardBottom::ArticoliFragmentCardBottom(const Articoli& articolo, bool lordo, Kind kind,
                                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cardBottom"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Null when the stock is hidden, in which case the strip stands alone.
    if (QWidget* saldi = buildSaldi(articolo, kind))
        column->addWidget(saldi);
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("cardStrip"));
    strip->setFixedHeight(stripHeight);
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("#cardStrip { background: #ECEFF1; }"));
    // Covers the strip's children too, so a click on the codes or the price goes to the widget
    // beneath as if the strip were not there.
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(codes(articolo, kind), 1);
    if (QWidget* box = price(articolo, lordo))
        row->addWidget(box);
    column->addWidget(strip);
}

// Tries the forms from the most restrictive on: hidden wins over short, and short wins over the
// full forms. The kind matters only for the last two, the folding list for the card and the row of
// cells for the single.
QWidget* ArticoliFragmentCardBottom::buildSaldi(const Articoli& a, Kind kind) {
    if (ArticoliSaldiWidget::hideSaldi())
        return nullptr;
    if (ArticoliSaldiWidget::showShortSaldi()) {
        auto* simple = new QWidget;
        simple->setObjectName(QStringLiteral("saldiSimple"));
        simple->setFixedHeight(40);
        auto* row = new QHBoxLayout(simple);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The pre-order cell keeps its 80 pixels, and the stock info beside it takes the rest of
        // the row.
        if (Params::canPreOrdini() && a.isInPreOrdine()) {
            auto* cell = new QLabel(QStringLiteral("PreOrdine\n") + a.formattedQuantitaPreOrdine());
            cell->setObjectName(QStringLiteral("preOrdineCell"));
            cell->setFixedWidth(80);
            cell->setAlignment(Qt::AlignCenter);
            cell->setStyleSheet(QStringLiteral("background: #F2943E; color: white;"));
            row->addWidget(cell);
        }
        row->addWidget(new ArticoliSaldiInfoWidget(a, {}, false), 1);
        return simple;
    }
    if (kind == Kind::Card)
        return buildVertical(a);
    QList<ItemInfoCell> cells;
    for (const Figure& f : figures(a)) {
        ItemInfoCell cell;
        cell.title = f.title;
        cell.value = f.value;
        // The pre-order cell is recognised by its title, which must stay identical to the one
        // given in figures(). If the two differ, the cell silently loses its colours.
        if (f.title == QLatin1String("In PreOrdine")) {
            cell.titleColor = cell.valueColor = Qt::white;
            cell.background = AppColors::accent;
        }
        cells << cell;
    }
    auto* full = new QWidget;
    QVBoxLayout* column = fullFormColumn(full);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // `base` is a local used only to build the cells. Each cell is detached from any parent it was
    // built with, so that it does not end with `base`. Adding the row to the column then makes
    // `full` its parent.
    ItemInfoBase base({});
    for (const ItemInfoCell& cell : cells) {
        QWidget* built = base.buildCell(cell);
        built->setParent(nullptr);
        built->setFixedHeight(ItemInfoBase::defaultHeight);
        row->addWidget(built, 1);
    }
    column->addLayout(row);
    return full;
}

// Builds the folding list closed: a tappable header line over the figures. It fills the members
// that toggle needs, so toggle has an effect only after this has run.
QWidget* ArticoliFragmentCardBottom::buildVertical(const Articoli& a) {
    auto* full = new QWidget;
    QVBoxLayout* column = fullFormColumn(full);
    auto* header = new InkWell;
    header->setObjectName(QStringLiteral("saldiToggle"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 2, 8, 2);
    // Kept aside because toggle replaces the header's text while the list is open and has to
    // restore it on closing.
    m_headerText = a.formattedDispContabile(true);
    m_header = new QLabel(m_headerText);
    m_header->setObjectName(QStringLiteral("saldiHeader"));
    QFont bold = m_header->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    m_header->setFont(bold);
    // The label and the arrow let the mouse through, so a tap on either reaches the InkWell that
    // holds them.
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(m_header, 1);
    auto* arrow = new QLabel(QStringLiteral("\u25BE"));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(arrow);
    connect(header, &InkWell::tapped, this, &ArticoliFragmentCardBottom::toggle);
    column->addWidget(header);

    m_list = new QWidget;
    m_list->setObjectName(QStringLiteral("saldiList"));
    auto* form = new QFormLayout(m_list);
    form->setContentsMargins(8, 0, 8, 4);
    form->setVerticalSpacing(0);
    for (const Figure& f : figures(a)) {
        auto* value = new QLabel(f.value);
        value->setAlignment(Qt::AlignRight);
        form->addRow(f.title, value);
    }
    // Closed means both a maximum height of 0 and hidden. The height is where the first opening
    // starts from, and hiding takes the list out of the layout.
    m_list->setMaximumHeight(0);
    m_list->setVisible(false);
    column->addWidget(m_list);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(toggleMs);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    // The animation drives only the maximum height, and the layout moves the neighbouring widgets
    // along with it.
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_list->setMaximumHeight(value.toInt()); });
    // Reads the state at the end of the run, not at its start: a closed list is hidden, an open
    // one stays visible.
    connect(m_animation, &QVariantAnimation::finished, this, [this] { m_list->setVisible(m_expanded); });
    return full;
}

void ArticoliFragmentCardBottom::toggle() {
    // Without the folding list there is nothing to open, and the header and animation are null as
    // well.
    if (!m_list)
        return;
    m_expanded = !m_expanded;
    m_header->setText(m_expanded ? QStringLiteral("Nascondi") : m_headerText);
    // Shown before the height grows, or the opening would run unseen. When closing, it is visible
    // already.
    m_list->setVisible(true);
    const int full = m_list->sizeHint().height();
    m_animation->stop();
    // Starting from the present height lets a tap during a run turn it round without a jump. For a
    // list 120 pixels high, a tap at 60 while opening closes it from 60 to 0.
    m_animation->setStartValue(m_list->maximumHeight());
    m_animation->setEndValue(m_expanded ? full : 0);
    m_animation->start();
}
