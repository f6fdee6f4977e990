/*
 * Draws one row of a stock count and keeps it in step with the database. Both event handlers end
 * in reload, which reads the stored row into m_item and redraws the labels; the one for articles
 * first asks whether the stored row belongs to that article. The widget can be destroyed while a
 * read is pending, so both coroutines check a guarded pointer before they use members again.
 */
#include "screens/rilevazioni/RilevazioniDetailsListItem.h"

#include "core/AppEvents.h"
#include "core/DecimalsManager.h"
#include "widgets/ListTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
using ListTextLabel::setColor;
using ListTextLabel::textLabel;
} // namespace

RilevazioniDetailsListItem::RilevazioniDetailsListItem(InvR row, Open onOpen, QWidget* parent)
    : InkWell(parent), m_item(std::move(row)), m_barcode(textLabel(QStringLiteral("barcode"), 18)),
      m_descrizione(textLabel(QStringLiteral("descrizione"), 11)),
      m_quantita(textLabel(QStringLiteral("quantita"), 18, QFont::Medium)) {
    setObjectName(QStringLiteral("rilevazioniDetailsRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 4, 16, 4);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    m_barcode->setFixedHeight(40);
    for (QLabel* label : {m_barcode, m_descrizione}) {
        // Long texts are cut at the row's edge.
        label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
        texts->addWidget(label);
    }
    line->addLayout(texts, 1);
    m_quantita->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setColor(m_quantita, quantitaColor);
    line->addWidget(m_quantita);

    // Hands over m_item as it is at the tap, so a row read again since it was built opens with its
    // new values; an empty onOpen makes the tap do nothing.
    connect(this, &InkWell::tapped, this, [this, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(m_item);
    });
    m_evChangedInvR = eventbus().listen<ChangedInvREvent>(this, [this](const ChangedInvREvent& event) {
        if (event.id == m_item.id)
            reload();
    });
    m_evChangedArticolo =
        eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
            // A row without an article code never matches, not even an event with an empty code.
            if (!m_item.codiceArticolo.isEmpty() && event.codice == m_item.codiceArticolo)
                reloadForArticolo(event.codice);
        });
    redraw();
}

void RilevazioniDetailsListItem::redraw() {
    m_barcode->setText(m_item.barcode);
    const bool found = m_item.haveArticolo();
    m_descrizione->setText(found ? m_item.descrizione : QStringLiteral("<Articolo non trovato>"));
    setColor(m_descrizione, found ? descrizioneColor : nonTrovatoColor);
    m_quantita->setText(DecimalsManager::fmtDQ(m_item.quantita, true));
}

QCoro::Task<> RilevazioniDetailsListItem::reloadForArticolo(QString codice) {
    QPointer<RilevazioniDetailsListItem> self(this);
    QList<InvR> rows;
    try {
        auto finding = InvR::findByArticolo(codice);
        rows = co_await std::move(finding);
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    const qint64 id = m_item.id;
    // Only a row that the database lists under this article is read again; a failed search has
    // already left the row as drawn.
    if (std::any_of(rows.cbegin(), rows.cend(), [id](const InvR& row) { return row.id == id; })) {
        auto reloading = reload();
        co_await std::move(reloading);
    }
}

QCoro::Task<> RilevazioniDetailsListItem::reload() {
    QPointer<RilevazioniDetailsListItem> self(this);
    // Ids below 1 are not looked up, so such a row keeps its values.
    if (m_item.id < 1)
        co_return;
    std::optional<InvR> fresh;
    try {
        auto reading = InvR::findById(m_item.id);
        fresh = co_await std::move(reading);
    } catch (...) {
        fresh.reset();
    }
    // A failed read or a row no longer stored leaves the old values on screen.
    if (!self || !fresh)
        co_return;
    auto copying = m_item.copyFrom(*fresh);
    co_await std::move(copying);
    if (self)
        redraw();
}
