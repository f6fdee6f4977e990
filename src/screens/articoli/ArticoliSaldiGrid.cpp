/*
 * Shows the stock figures as one row of cells in a scroll area under a fixed header. The
 * constructor formats the figures once and builds a first, wide row; resizeEvent then swaps the
 * row when the window crosses the narrow limit. Rights and tap callbacks are read again at each
 * build, while the figures stay those of the article at construction.
 */
#include "screens/articoli/ArticoliSaldiGrid.h"

#include "data/Params.h"
#include "models/Articoli.h"
#include "shell/ItemFiveInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemSixInfo.h"
#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// The formatted texts, kept so that a row can be rebuilt on a resize without holding on to the
// article, whose reference may be gone by then.
struct ArticoliSaldiGrid::Figures {
    bool inPreOrdine;
    QString preOrdine;
    QString esistenza;
    QString impegnato;
    QString contabile;
    QString ordinato;
    QString disponibilita;
};

ArticoliSaldiGrid::ArticoliSaldiGrid(const Articoli& articolo, const ArticoliSaldiWidget::Options& options,
                                     QWidget* parent)
    : QWidget(parent),
      m_figures(std::make_unique<Figures>(Figures{
          articolo.isInPreOrdine(), articolo.formattedQuantitaPreOrdine(), articolo.formattedEsistenza(),
          articolo.formattedImpegnato(), articolo.formattedDispContabile(), articolo.formattedOrdinato(),
          articolo.formattedDisponibilita()})),
      m_options(options), m_scroll(new QScrollArea) {
    setObjectName(QStringLiteral("saldiGrid"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(options.accentColor ? ItemInfoHeader::accent(QStringLiteral("Magazzino"))
                                          : ItemInfoHeader::normal(QStringLiteral("Magazzino")));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(ItemInfoBase::defaultHeight);
    column->addWidget(m_scroll);
    // The grid is not in its final window yet, so its width says nothing here. This first row is
    // the wide one, and m_built stays false because the grid is not visible.
    buildRow(false);
}

// Defined here, where Figures is a complete type, since the unique_ptr needs that to delete it.
ArticoliSaldiGrid::~ArticoliSaldiGrid() = default;

// The limit is measured on the window, not on the grid: 399 is narrow, 400 is not. A row built
// while the grid was not visible is rebuilt at the next resize even if narrow has not changed.
void ArticoliSaldiGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool narrow = window()->width() < narrowWindowWidth;
    if (narrow != m_narrow || !m_built)
        buildRow(narrow);
}

void ArticoliSaldiGrid::buildRow(bool narrow) {
    m_narrow = narrow;
    m_built = isVisible();
    // Five cells of 80 need 400 and six need 480, so in a narrow window either row is wider than
    // the window and has to scroll.
    const int cellWidth = narrow ? narrowCellWidth : -1;
    // The stock tap is offered only with the right to adjust the stock.
    const std::function<void()> onEsistenza =
        Params::canRettificaSaldi() ? m_options.onTapEsistenza : std::function<void()>();
    const Figures& f = *m_figures;
    QWidget* row = nullptr;
    // The pre-order cell needs both the caller's option and the user's right; failing either, the
    // five-figure row is built and onTapPreOrdine is not used.
    if (m_options.showPreOrdine && Params::canPreOrdini()) {
        const QColor text = f.inPreOrdine ? Qt::white : Qt::black;
        row = new ItemSixInfo({.title1 = QStringLiteral("In PreOrdine"),
                               .value1 = f.inPreOrdine ? f.preOrdine : QStringLiteral("No"),
                               .title2 = QStringLiteral("Esistenza"),
                               .value2 = f.esistenza,
                               .title3 = QStringLiteral("Impegnato"),
                               .value3 = f.impegnato,
                               .title4 = QStringLiteral("Contabile"),
                               .value4 = f.contabile,
                               .title5 = QStringLiteral("Ordinato"),
                               .value5 = f.ordinato,
                               .title6 = QStringLiteral("Disponibilità"),
                               .value6 = f.disponibilita,
                               .titleColor1 = text,
                               .valueColor1 = text,
                               .background1 = f.inPreOrdine ? AppColors::accent : MaterialColors::grey300,
                               .onTap1 = m_options.onTapPreOrdine,
                               .onTap2 = onEsistenza,
                               .cellWidth = cellWidth});
    } else {
        // Without the pre-order cell the stock figure moves to first place, so its tap goes to
        // onTap1 instead of onTap2.
        row = new ItemFiveInfo({.title1 = QStringLiteral("Esistenza"),
                                .value1 = f.esistenza,
                                .title2 = QStringLiteral("Impegnato"),
                                .value2 = f.impegnato,
                                .title3 = QStringLiteral("Contabile"),
                                .value3 = f.contabile,
                                .title4 = QStringLiteral("Ordinato"),
                                .value4 = f.ordinato,
                                .title5 = QStringLiteral("Disponibilità"),
                                .value5 = f.disponibilita,
                                .onTap1 = onEsistenza,
                                .cellWidth = cellWidth,
                                .valueFontSize = std::nullopt});
    }
    row->setObjectName(QStringLiteral("saldiRow"));
    m_scroll->setHorizontalScrollBarPolicy(narrow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // takeWidget hands the old row back to the caller, so it is deleted here. On the first build
    // it gives null, which delete accepts.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(row);
}
