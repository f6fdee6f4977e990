/*
 * Lays out one stock count row once and afterwards only changes its texts. The constructor builds
 * the widgets and redraw fills them from m_count, both at the start and each time showRecord
 * brings a newer copy. The optional parts, the send time and the failure reason, stay in the
 * layout and are shown or hidden as the upload state changes.
 */
#include "screens/rilevazioni/RilevazioniListItem.h"

#include "core/DecimalsManager.h"
#include "models/UploadState.h"
#include "screens/rilevazioni/RilevazioniIcons.h"
#include "shell/LazyListView.h"
#include "widgets/ListTextLabel.h"
#include "widgets/UploadStateDot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
using ListTextLabel::textLabel;
} // namespace

RilevazioniListItem::RilevazioniListItem(InvT count, Open onOpen, QWidget* parent)
    : InkWell(parent), m_count(std::move(count)), m_dot(new UploadStateDot),
      m_descrizione(textLabel(QStringLiteral("descrizione"), 18, Qt::black)),
      m_data(textLabel(QStringLiteral("data"), 13, dateColor)), m_invio(new QWidget),
      m_dataInvio(textLabel(QStringLiteral("dataInvio"), 10, dateColor)),
      m_sendResult(textLabel(QStringLiteral("sendResult"), 12, sendResultColor)),
      m_cnt(textLabel(QStringLiteral("cnt"), 18, cntColor, QFont::Medium)) {
    setObjectName(QStringLiteral("rilevazioniRow"));
    // Taller only while it shows why the count did not go.
    setMinimumHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);

    row->addWidget(UploadStateDot::inRowColumn(m_dot));

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_descrizione->setFixedHeight(30);
    // A long description is cut at the row's edge.
    m_descrizione->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    middle->addWidget(m_descrizione);
    auto* dates = new QHBoxLayout;
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(0);
    dates->addWidget(m_data);
    auto* invio = new QHBoxLayout(m_invio);
    invio->setContentsMargins(10, 0, 0, 0);
    invio->setSpacing(4);
    auto* sendIcon = new QLabel;
    sendIcon->setObjectName(QStringLiteral("sendIcon"));
    sendIcon->setPixmap(RilevazioniIcons::pixmap(RilevazioniIcons::Icon::Send, 10, dateColor));
    invio->addWidget(sendIcon);
    invio->addWidget(m_dataInvio);
    dates->addWidget(m_invio);
    dates->addStretch();
    middle->addLayout(dates);
    m_sendResult->setWordWrap(true);
    // The ignored width hint keeps a long reason from widening the row: it wraps within the width
    // it is given and adds height instead.
    m_sendResult->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(m_sendResult);
    middle->addStretch();
    row->addLayout(middle, 1);

    m_cnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_cnt);

    // Passes m_count as it is at the moment of the tap, so a row updated through showRecord opens
    // with its latest copy and not the one it was built with.
    connect(this, &InkWell::tapped, this, [this, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(m_count);
    });
    // Has to come after the layouts are joined to the row: until then m_invio has no parent, and
    // making it visible would open it as a window of its own.
    redraw();
}

void RilevazioniListItem::showRecord(const InvT& count) {
    m_count = count;
    redraw();
}

void RilevazioniListItem::redraw() {
    m_dot->setFlagInviato(m_count.flagInviato);
    m_descrizione->setText(m_count.toString());
    m_data->setText(DecimalsManager::fmtDateTime(m_count.data));
    // The icon and the send time share the m_invio container, so one call hides both. The time is
    // also emptied for a count not sent, so no earlier value stays in the label of a reused row.
    const bool sent = m_count.flagInviato == UploadState::inviato;
    m_invio->setVisible(sent);
    m_dataInvio->setText(sent ? DecimalsManager::fmtDateTime(m_count.dataInvio) : QString());
    LazyListView::showCellLine(m_sendResult,
                               UploadState::waitingReason(m_count.flagInviato, m_count.sendResult));
    m_cnt->setText(QString::number(m_count.cnt));
}
