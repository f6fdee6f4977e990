/*
 * Lays out one summary row as a column: a first line with the description beside the amount, then
 * the party, then the note in grey. The labels are filled once, in the constructor, from the row's
 * own copy of the record, so a changed record needs a new row.
 */
#include "screens/sommario/SommarioListItem.h"

#include "core/DecimalsManager.h"
#include "widgets/AppColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* greyLabel(const QString& name, const QString& text, int pixelSize) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // QColor::name() gives the colour as #rrggbb, here #757575, and drops the alpha, so the grey
    // has to be an opaque one.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(SommarioListItem::greyText.name()));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}
} // namespace

// The record is moved into m_sommario before the body runs: from there on read the member, as the
// parameter is already moved from.
SommarioListItem::SommarioListItem(Sommario sommario, QWidget* parent)
    : InkWell(parent), m_sommario(std::move(sommario)) {
    setObjectName(QStringLiteral("sommarioRow"));
    setMinimumHeight(minimumRowHeight);
    if (m_sommario.flagExtra)
        setBackground(extraBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(0);

    auto* firstLine = new QHBoxLayout;
    // The description starts at 18 pixels and may shrink to 12. Its stretch of 1 gives it the
    // width that the amount leaves.
    auto* descrizione = new ShrinkToFitLabel(m_sommario.descrizione, 18, 12);
    descrizione->setObjectName(QStringLiteral("descrizione"));
    firstLine->addWidget(descrizione, 1);
    auto* importo = new QLabel(DecimalsManager::fmtDG(m_sommario.importo, false, true));
    importo->setObjectName(QStringLiteral("importo"));
    QFont amountFont = importo->font();
    amountFont.setPixelSize(18);
    amountFont.setWeight(QFont::Medium);
    importo->setFont(amountFont);
    importo->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::neutralTextColor.name()));
    firstLine->addWidget(importo);
    column->addLayout(firstLine);

    // One line cut with an ellipsis: a fitted label whose smallest size is its only one.
    auto* riferimento = new ShrinkToFitLabel(m_sommario.riferimento, 14, 14);
    riferimento->setObjectName(QStringLiteral("riferimento"));
    riferimento->setColor(greyText);
    column->addWidget(riferimento);
    column->addWidget(greyLabel(QStringLiteral("note"), m_sommario.note, 12));
}
