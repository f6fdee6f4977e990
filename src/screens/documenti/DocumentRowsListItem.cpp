/*
 * Builds the widget for one document row as a single column of labels, with an optional ribbon
 * laid over the top right corner. The constructor takes its texts from the row and, for the price
 * format, from the document, so nothing is read again later and a changed row needs a new item.
 * The ribbon stands outside the layout, so each resize has to put it back in its corner.
 */
#include "screens/documenti/DocumentRowsListItem.h"

#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "models/DocT.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/SlantRibbonWidget.h"
#include "widgets/TextSmall.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DocumentRowsListItem::DocumentRowsListItem(const DocR& row, const DocT& doc, QWidget* parent)
    : InkWell(parent) {
    setObjectName(QStringLiteral("documentRowItem"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);

    auto* descrizione = new ShrinkToFitLabel(row.descrizione, 16, 12);
    descrizione->setObjectName(QStringLiteral("descrizione"));
    column->addWidget(descrizione);

    const QColor grey = QColor::fromRgba(0xFF757575);
    // An empty code leaves a stray space at one end of the join, which the trim removes: "A1" and
    // "" give "A1 " and then "A1".
    auto* codici = new TextSmall(
        QStringList{row.articolo, row.articoloCodStrutturato}.join(QLatin1Char(' ')).trimmed(), grey);
    codici->setObjectName(QStringLiteral("codici"));
    column->addWidget(codici);
    auto* dettaglioText = new TextSmall(dettaglio(row, doc), grey);
    dettaglioText->setObjectName(QStringLiteral("dettaglio"));
    column->addWidget(dettaglioText);

    auto* totale = new QLabel(row.formattedTotale());
    totale->setObjectName(QStringLiteral("totale"));
    totale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette colours = totale->palette();
    colours.setColor(QPalette::WindowText, totaleColor);
    totale->setPalette(colours);
    QFont font = totale->font();
    font.setBold(true);
    totale->setFont(font);
    column->addWidget(totale);

    if (const auto shown = ribbon(row)) {
        // Created after the labels have become children, so it is stacked above them.
        auto* corner = new SlantRibbonWidget(*shown, SlantRibbon::Corner::TopRight, this);
        corner->place();
    }
}

// Any price type other than M, C, O and F gives no ribbon, and the constructor then creates no
// widget for it.
std::optional<SlantRibbon> DocumentRowsListItem::ribbon(const DocR& row) {
    if (row.tipoPrezzo == QLatin1String("M"))
        return Params::isCustomZambrela() ? std::nullopt : std::optional(SlantRibbon::manuale());
    if (row.tipoPrezzo == QLatin1String("C"))
        return SlantRibbon::contratto(false);
    if (row.tipoPrezzo == QLatin1String("O") || row.tipoPrezzo == QLatin1String("F"))
        return SlantRibbon::offerta();
    return std::nullopt;
}

QString DocumentRowsListItem::dettaglio(const DocR& row, const DocT& doc) {
    QString text = row.formattedQuantitaUM().trimmed() + QStringLiteral(" x ") + row.formattedPrezzo(doc);
    if (row.sconto1 != 0)
        text += QStringLiteral(" Sc.: ") + DecimalsManager::fmtSconti(row.sconto1, row.sconto2, row.sconto3);
    return text;
}

void DocumentRowsListItem::resizeEvent(QResizeEvent* event) {
    InkWell::resizeEvent(event);
    // The ribbon is a direct child of the item, so the search needs to go no deeper.
    for (auto* corner : findChildren<SlantRibbonWidget*>(Qt::FindDirectChildrenOnly))
        corner->place();
}
