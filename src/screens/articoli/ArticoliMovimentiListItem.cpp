/*
 * Lays out one movement as a grid of three rows and two columns, with texts on the left and
 * right-aligned numbers on the right. The constructor reads all it needs from the movement and
 * keeps only the background colour, which paintEvent() fills. The quantity comes from the caller
 * already chosen, so this row doesn't decide which of the movement's quantities counts.
 */
#include "screens/articoli/ArticoliMovimentiListItem.h"

#include "core/DecimalsManager.h"
#include "models/DocT.h"
#include "widgets/MaterialColors.h"
#include "widgets/PosNegTextDQ.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/StyledLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {
// Passed as both size arguments of the label, which leaves it no range to shrink in.
constexpr int partePixelSize = 14;
} // namespace

ArticoliMovimentiListItem::ArticoliMovimentiListItem(const ArticoliMovimenti& movimento, double quantita,
                                                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("movimentoRow"));
    setFixedHeight(rowHeight);
    // Otherwise the member keeps its transparent default, and the fill in paintEvent() leaves no
    // trace.
    if (movimento.flagExtra)
        m_background = MaterialColors::grey300;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);

    // One line, cut with an ellipsis.
    auto* parte = new ShrinkToFitLabel(movimento.isRettifica() ? QStringLiteral("Rettifica")
                                                               : movimento.clienteFornitoreDesc,
                                       partePixelSize, partePixelSize);
    parte->setObjectName(QStringLiteral("clienteFornitore"));
    // Ignored drops the label's width hint, so a long name can't push the quantity out of the row.
    // The other two labels of this column do the same.
    parte->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(parte, 0, 0);
    auto* qta = new PosNegTextDQ(quantita);
    qta->setObjectName(QStringLiteral("quantita"));
    qta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(qta, 0, 1);

    const QString documento = DocT::descrizioneDoc(movimento.tipoDoc, movimento.data, movimento.numero,
                                                   movimento.serie, QString(), true);
    auto* doc = new StyledLabel(documento, QStringLiteral("documento"), 10, MaterialColors::grey600);
    doc->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(doc, 1, 0);
    auto* prezzo = new StyledLabel(DecimalsManager::fmtDL(movimento.prezzoNetto, true),
                                   QStringLiteral("prezzoNetto"), 11, Qt::black);
    prezzo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(prezzo, 1, 1);

    auto* causale =
        new StyledLabel(movimento.causaleMagDesc, QStringLiteral("causaleMag"), 10, MaterialColors::grey600);
    causale->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(causale, 2, 0);
    auto* riga = new StyledLabel(DecimalsManager::fmtDG(movimento.rigaNetto, false, true),
                                 QStringLiteral("rigaNetto"), 12, Qt::black, true);
    riga->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(riga, 2, 1);
    // The left column takes all the spare width, which its labels need because they ask for none
    // themselves.
    grid->setColumnStretch(0, 1);
}

// A parent paints before its children, so the fill lies beneath the labels.
void ArticoliMovimentiListItem::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), m_background);
}
