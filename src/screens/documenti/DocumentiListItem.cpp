/*
 * Shows one document as a list row, with its upload dot, description, party, address, sending
 * outcome and total. The constructor lays the widgets out once and redraw() fills them from m_doc.
 * showRecord() replaces that copy and redraws, so a changed document reaches the existing row
 * without a new widget.
 */
#include "screens/documenti/DocumentiListItem.h"

#include "data/Params.h"
#include "models/UploadState.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "screens/documenti/DocumentiIcons.h"
#include "shell/LazyListView.h"
#include "widgets/ListTextLabel.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/UploadStateDot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using ListTextLabel::textLabel;

// Without params no party counts as fixed, so the party and address lines stay visible.
bool hasFixedParty() {
    const std::shared_ptr<Params> params = Params::current();
    return params && !params->fixedClienteFornitore().isEmpty();
}

// An icon beside a grey text, as one line of the row.
QWidget* documentLine(const QPixmap& icon, QLabel* text) {
    auto* line = new QWidget;
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(icon);
    iconLabel->setFixedSize(14, 14);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    text->setWordWrap(true);
    // The ignored width hint keeps a long text from widening the row: the label takes the width
    // left over and wraps inside it.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text, 1);
    return line;
}
} // namespace

DocumentiListItem::DocumentiListItem(DocT doc, Open onOpen, QWidget* parent)
    : InkWell(parent), m_doc(std::move(doc)), m_dot(new UploadStateDot),
      m_descrizione(new ShrinkToFitLabel(QString(), 16, 12)),
      m_party(textLabel(QStringLiteral("party"), 12, partyColor)),
      m_address(textLabel(QStringLiteral("address"), 12, partyColor)),
      m_sendResult(textLabel(QStringLiteral("sendResult"), 12, sendResultColor)),
      m_totale(textLabel(QStringLiteral("totale"), 18, totalColor, QFont::Medium)) {
    setObjectName(QStringLiteral("documentiRow"));
    setMinimumHeight(minHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 8, 4);
    row->setSpacing(0);

    row->addWidget(UploadStateDot::inRowColumn(m_dot));

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    m_descrizione->setObjectName(QStringLiteral("descrizione"));
    QFont title = m_descrizione->font();
    title.setWeight(QFont::Medium);
    m_descrizione->setFont(title);
    middle->addWidget(m_descrizione);
    m_partyLine = documentLine(DocumentiIcons::pixmap(DocumentiIcons::Icon::Person, 14, partyColor), m_party);
    m_addressLine = documentLine(
        ClientiFornitoriIcons::pixmap(ClientiFornitoriIcons::Icon::MapMarker, 14, partyColor), m_address);
    middle->addWidget(m_partyLine);
    middle->addWidget(m_addressLine);
    m_sendResult->setWordWrap(true);
    m_sendResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(m_sendResult);
    row->addLayout(middle, 1);

    m_totale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_totale);

    // Reads m_doc at the moment of the tap, so the callback gets the document last shown. An empty
    // callback is skipped because calling an empty std::function throws.
    connect(this, &InkWell::tapped, this, [this, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(m_doc);
    });
    // Comes last because redraw() uses the party and address lines created above.
    redraw();
}

// The first destination present wins: destMerce, then destDiversa, then the document's own
// address.
QString DocumentiListItem::indirizzo(const DocT& doc) {
    if (doc.haveDestMerce())
        return doc.destMerceDescrizioneEx();
    if (doc.haveDestDiversa())
        return doc.destDiversaDescrizioneEx();
    return doc.formattedIndirizzo();
}

void DocumentiListItem::showRecord(const DocT& doc) {
    m_doc = doc;
    redraw();
}

void DocumentiListItem::redraw() {
    // The transparent colour is set explicitly because the same row may have shown an extra
    // document before.
    setBackground(m_doc.flagExtra ? extraBackground : QColor(Qt::transparent));
    m_dot->setFlagInviato(m_doc.flagInviato);
    m_descrizione->setText(m_doc.descrizione());
    const bool showParty = !hasFixedParty();
    m_party->setText(m_doc.clienteFornitoreDescrizione);
    m_partyLine->setVisible(showParty);
    const QString address = indirizzo(m_doc);
    m_address->setText(address);
    // The whole line is hidden, not just the label, so the icon goes too. An address of spaces
    // alone counts as empty, and a fixed party hides the address as well.
    m_addressLine->setVisible(showParty && !address.trimmed().isEmpty());
    LazyListView::showCellLine(m_sendResult, UploadState::waitingReason(m_doc.flagInviato, m_doc.sendResult));
    m_totale->setText(m_doc.formattedTotaleDoc());
}
