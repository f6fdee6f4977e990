/*
 * Builds a fixed-height strip with the article's description and up to two corner markers drawn
 * over its left edge. The article is read once, in the constructor, and the strip lets mouse
 * events through to the widget beneath.
 */
#include "screens/articoli/ArticoliFragmentCardDescription.h"

#include "models/Articoli.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/Slant.h"

#include <QVBoxLayout>

ArticoliFragmentCardDescription::ArticoliFragmentCardDescription(const Articoli& articolo, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cardDescription"));
    setFixedHeight(stripHeight);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#cardDescription { background: #CFD8DC; }"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 0, 18, 0);
    // The text may wrap to two lines and shrink from 13 pixels to 6 to fit the strip.
    auto* label = new ShrinkToFitLabel(articolo.descrizioneEx(), 13, 6);
    label->setObjectName(QStringLiteral("descrizione"));
    label->setMaxLines(2);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
    if (articolo.existInDoc)
        (new Slant(MaterialColors::green, 17, Qt::AlignTop | Qt::AlignLeft, this))->move(0, 0);
    // The markers are placed by hand, outside the layout. With a strip of 34 this one starts at 34
    // - 17 = 17, just below the first, and the side margin of 18 keeps the text clear of both.
    if (articolo.purchasedBefore)
        (new Slant(MaterialColors::amber, 17, Qt::AlignBottom | Qt::AlignLeft, this))
            ->move(0, stripHeight - 17);
}
