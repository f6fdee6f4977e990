/*
 * Lays out the compact stock view as a row of coloured boxes: the pre-order box, when offered,
 * keeps a fixed width and the availability cell takes the rest. Each box is an InkWell made by
 * tappableBox, with a label put in by addCentredText. The availability wording and colour come
 * from ArticoliSaldiWidget, so they agree with the rounded pill.
 */
#include "screens/articoli/ArticoliSaldiInfoWidget.h"

#include "data/Params.h"
#include "models/Articoli.h"
#include "shell/ItemInfoHeader.h"
#include "widgets/AppColors.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The signal is connected only when there is a callback, because calling an empty std::function
// throws. The box has no parent until a layout takes it.
InkWell* tappableBox(const QString& name, const QColor& background, const std::function<void()>& onTap) {
    auto* box = new InkWell;
    box->setObjectName(name);
    box->setBackground(background);
    if (onTap)
        QObject::connect(box, &InkWell::tapped, box, onTap);
    return box;
}

// The box must already have its name, since the label's is derived from it: "disponibilita" gives
// "disponibilitaText".
void addCentredText(InkWell* box, const QString& text, const QColor& color, int maxPixels, int minPixels) {
    auto* label = new ShrinkToFitLabel(text, maxPixels, minPixels);
    label->setObjectName(box->objectName() + QStringLiteral("Text"));
    label->setColor(color);
    label->setAlignment(Qt::AlignCenter);
    // Lets presses on the text reach the box beneath, which is what emits the tap.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(label);
}
} // namespace

ArticoliSaldiInfoWidget::ArticoliSaldiInfoWidget(const Articoli& articolo,
                                                 const ArticoliSaldiWidget::Options& options, bool header,
                                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("saldiInfo"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (header)
        column->addWidget(options.accentColor ? ItemInfoHeader::accent(QStringLiteral("Magazzino"))
                                              : ItemInfoHeader::normal(QStringLiteral("Magazzino")));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (options.showPreOrdine && Params::canPreOrdini()) {
        const bool inPreOrdine = articolo.isInPreOrdine();
        InkWell* box =
            tappableBox(QStringLiteral("preOrdine"),
                        inPreOrdine ? AppColors::accent : MaterialColors::grey300, options.onTapPreOrdine);
        // The width is the same in both states, so the label has to adapt: the quantity starts at
        // 16 pixels, the longer sentence at 12, and both may shrink to 6.
        box->setFixedSize(preOrdineWidth, cellHeight);
        if (inPreOrdine)
            addCentredText(box, articolo.formattedQuantitaPreOrdine(), Qt::white, 16, 6);
        else
            addCentredText(box, QStringLiteral("Non in preordine"), Qt::black, 12, 6);
        row->addWidget(box);
    }
    InkWell* cell = tappableBox(QStringLiteral("disponibilita"), ArticoliSaldiWidget::color(articolo),
                                options.onTapEsistenza);
    cell->setFixedHeight(cellHeight);
    addCentredText(cell, ArticoliSaldiWidget::text(articolo), Qt::white, 14, 8);
    row->addWidget(cell, 1);
    column->addLayout(row);
}
