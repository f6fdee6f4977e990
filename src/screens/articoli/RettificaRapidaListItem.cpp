/*
 * Lays out one article as a row, with the description above the codes on the left and the stock on
 * the right, all read once in the constructor, so a changed article needs a new row.
 */
#include "screens/articoli/RettificaRapidaListItem.h"

#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

RettificaRapidaListItem::RettificaRapidaListItem(const Articoli& articolo, QWidget* parent)
    : QWidget(parent), m_descrizione(new ShrinkToFitLabel(articolo.descrizioneEx(), 18, 8)),
      m_esistenza(new QLabel(articolo.formattedEsistenzaReale())) {
    setObjectName(QStringLiteral("rettificaRapidaRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_descrizione->setObjectName(QStringLiteral("descrizione"));
    // A fixed height keeps long descriptions from making their rows taller; the label shrinks the
    // text instead, from 18 down to 8.
    m_descrizione->setFixedHeight(40);
    column->addWidget(m_descrizione);
    column->addWidget(
        new ArticoliListItemInfos(articolo.codice, articolo.codStrutturato, articolo.barcodeDef));
    row->addLayout(column, 1);
    m_esistenza->setObjectName(QStringLiteral("esistenza"));
    m_esistenza->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_esistenza->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px; font-weight: 500;").arg(esistenzaColor.name()));
    row->addWidget(m_esistenza);
}
