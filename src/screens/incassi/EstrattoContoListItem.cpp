/*
 * Builds one row of the account statement and handles its taps. The constructor lays out the fixed
 * part once, while redrawAmounts fills the right-hand column again each time the allocation
 * changes. In selection mode a tap or a click on the check box goes through toggle, which asks the
 * shared allocation state to select or unselect the item, then reads the outcome back from the
 * item itself. Outside that mode a tap goes to the document opener instead. The row and its
 * creator share the item by pointer, so the amounts written on it by the allocation are the ones
 * drawn here.
 */
#include "screens/incassi/EstrattoContoListItem.h"

#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "models/DocT.h"
#include "screens/incassi/DocumentoServerOpener.h"
#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "screens/incassi/IncassiIcons.h"
#include "shell/WidgetViewContext.h"
#include "widgets/PosNegTextDG.h"
#include "widgets/TextSmall.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor statementGrey = QColor::fromRgba(0xFF757575);
const QColor statementDarkGrey = QColor::fromRgba(0xFF616161);

// Builds the line with the fork icon and the destination. The constructor adds it only if the item
// has a destination and the parameters are loaded with contabilitaDDT on.
QWidget* destinazioneLine(const Scadenze& item) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("destinazione"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel;
    icon->setPixmap(IncassiIcons::pixmap(IncassiIcons::Icon::Fork, 12, statementDarkGrey));
    icon->setFixedSize(12, 12);
    row->addWidget(icon);
    auto* text = new TextSmall(item.formattedDestinazione() + QLatin1Char(' '), statementGrey);
    text->setObjectName(QStringLiteral("destinazioneText"));
    // One line, cut at the row's edge.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1);
    return line;
}

// Makes one of the three amounts of selection mode. The object name tells them apart, since they
// differ otherwise only in size and colour.
QWidget* amount(double value, int fontSize, const QColor& color, const QString& name) {
    auto* text = new PosNegTextDG(value, true, fontSize, color);
    text->setObjectName(name);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return text;
}
} // namespace

EstrattoContoListItem::EstrattoContoListItem(std::shared_ptr<Scadenze> item,
                                             EstrattoContoEditDialogState* selection,
                                             std::function<void()> onChanged, QWidget* parent)
    : InkWell(parent), m_item(std::move(item)), m_selection(selection), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("estrattoContoRow"));
    // The parameter was moved into m_item and is null from here on, so the rest of the constructor
    // must read the item through the member.
    const Scadenze& shown = *m_item;
    if (shown.flagExtra)
        setBackground(extraBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m_selection ? 4 : 16, 8, 16, 8);
    row->setSpacing(8);
    if (m_selection) {
        m_checkBox = new QCheckBox;
        m_checkBox->setObjectName(QStringLiteral("selectCheck"));
        // The clicked signal comes from the user's click and not from setChecked, so toggle can
        // set the box itself without being called again. The box has already flipped by then, and
        // the value passed is the state the user wants.
        connect(m_checkBox, &QCheckBox::clicked, this, [this](bool value) { toggle(value); });
        row->addWidget(m_checkBox);
    }

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    auto* dataScad = new QLabel(DecimalsManager::fmtDate(shown.dataScad));
    dataScad->setObjectName(QStringLiteral("dataScad"));
    QFont font = dataScad->font();
    font.setPixelSize(16);
    font.setWeight(QFont::Medium);
    dataScad->setFont(font);
    middle->addWidget(dataScad);
    middle->addSpacing(4);
    auto* documento = new TextSmall(
        DocT::descrizioneDoc(shown.tipoDoc, shown.dataDoc, shown.numeroDoc.value_or(0), shown.serieDoc),
        statementGrey);
    documento->setObjectName(QStringLiteral("documento"));
    // With the Ignored policy the label's text width doesn't count in the layout, so a long
    // description is cut at the column's edge instead of pushing the amounts out of the row.
    documento->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(documento);
    const auto params = Params::current();
    if (shown.haveDestinazione() && params && params->contabilitaDDT)
        middle->addWidget(destinazioneLine(shown));
    row->addLayout(middle, 1);

    m_amounts = new QVBoxLayout;
    m_amounts->setSpacing(0);
    row->addLayout(m_amounts);
    // Needs m_item, m_selection and m_amounts in place, so it comes after the column is created.
    redrawAmounts();
    connect(this, &InkWell::tapped, this, &EstrattoContoListItem::onTap);
}

void EstrattoContoListItem::redrawAmounts() {
    // takeAt only detaches the layout item. The widget and the layout item are two separate
    // objects, and both must be deleted or the old amounts would stay on the row.
    while (QLayoutItem* old = m_amounts->takeAt(0)) {
        delete old->widget();
        delete old;
    }
    const Scadenze& shown = *m_item;
    if (!m_selection) {
        auto* text = new PosNegTextDG(importoShown(shown, false));
        text->setObjectName(QStringLiteral("residuo"));
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_amounts->addWidget(text);
        return;
    }
    m_amounts->addWidget(amount(importoShown(shown, true), 16, importoColor, QStringLiteral("importo")));
    m_amounts->addWidget(amount(shown.importoSelezionato, 12, assegnatoColor, QStringLiteral("assegnato")));
    m_amounts->addWidget(amount(EstrattoContoEditDialogState::residuoDopoIncasso(shown), 12, residuoColor,
                                QStringLiteral("residuo")));
}

// Example: a settlement row with importo -50 shows 50 outside selection mode. In selection mode
// the same row shows its residuo, like an ordinary item.
double EstrattoContoListItem::importoShown(const Scadenze& item, bool selectionMode) {
    // A settlement row keeps nothing open: it shows what its cash-in or payment put on the item.
    return !selectionMode && item.isSaldo() ? -item.importo : item.residuo;
}

// A check box click passes the wanted state as force, while a tap on the row passes nothing and so
// reverses m_checked. Outside selection mode there is no check box and the call does nothing.
void EstrattoContoListItem::toggle(std::optional<bool> force) {
    if (!m_selection)
        return;
    const bool wanted = force.value_or(!m_checked);
    if (wanted) {
        if (const std::optional<QString> refusal = m_selection->select(*m_item))
            WidgetViewContext(this).toastError(*refusal);
    } else {
        EstrattoContoEditDialogState::unselect(*m_item);
    }
    // The allocated amount decides the tick, not the request. If select refuses and the item holds
    // 0, the box that the click had already ticked is cleared again here.
    m_checked = m_item->importoSelezionato != 0;
    m_checkBox->setChecked(m_checked);
    redrawAmounts();
    if (m_onChanged)
        m_onChanged();
}

// In selection mode the tap never opens a document. Otherwise an item marked local gets only a
// message, and the opener is reached just for the others.
void EstrattoContoListItem::onTap() {
    if (m_selection) {
        toggle();
        return;
    }
    if (m_item->local) {
        WidgetViewContext(this).toastError(noDocumentInfo);
        return;
    }
    const auto params = Params::current();
    // While no parameters are loaded this counts as false, so the opener then receives true as its
    // last argument.
    const bool contabilitaDDT = params && params->contabilitaDDT;
    DocumentoServerOpener::open(this, m_item->serialeScad, !contabilitaDDT);
}
