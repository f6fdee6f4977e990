/*
 * Shows one label and keeps it in step with the storage. A tap edits a copy and saves it, then
 * fires ChangedEtichetteEvent; the row listens for that same event and reads its label again. The
 * fresh values are copied into the shared label, so the list holding it sees them too, and
 * redraw() then brings the widgets up to date. A change of the article takes the same path after a
 * check that the label still belongs to it.
 */
#include "screens/etichette/EtichetteListItem.h"

#include "core/AppEvents.h"
#include "screens/etichette/EtichetteEditRowDialog.h"
#include "shell/WidgetViewContext.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/TextPrezzo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextLayout>

EtichetteListItem::EtichetteListItem(std::shared_ptr<Etichette> item, QWidget* parent)
    : InkWell(parent), m_item(std::move(item)), m_badgeBox(new QWidget),
      m_badge(new ShrinkToFitLabel(QString(), 15, 10)), m_descrizione(new QLabel), m_prezzoBox(new QWidget) {
    setObjectName(QStringLiteral("etichetta-%1").arg(m_item->id));
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);

    m_badgeBox->setObjectName(QStringLiteral("badge"));
    m_badgeBox->setFixedSize(badgeSize, badgeSize);
    m_badgeBox->setAttribute(Qt::WA_StyledBackground);
    auto* inBadge = new QHBoxLayout(m_badgeBox);
    inBadge->setContentsMargins(2, 0, 2, 0);
    m_badge->setObjectName(QStringLiteral("quantita"));
    m_badge->setColor(Qt::white);
    m_badge->setAlignment(Qt::AlignCenter);
    inBadge->addWidget(m_badge);
    row->addWidget(m_badgeBox);

    m_descrizione->setObjectName(QStringLiteral("descrizione"));
    m_descrizione->setWordWrap(false);
    m_descrizione->setStyleSheet(QStringLiteral("font-size: 16px;"));
    // The ignored width keeps a long description from widening the row: the label just takes the
    // space left by the badge and the price.
    m_descrizione->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_descrizione, 1);

    auto* prezzo = new QHBoxLayout(m_prezzoBox);
    prezzo->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_prezzoBox);

    connect(this, &InkWell::tapped, this, [this] { edit(); });
    m_changedEtichette =
        eventbus().listen<ChangedEtichetteEvent>(this, [this](const ChangedEtichetteEvent& event) {
            // Events carry only an id, and each row reacts to its own. This is also how a row's
            // own edit reaches the screen.
            if (event.id == m_item->id)
                reload();
        });
    m_changedArticolo =
        eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
            // The empty code is ruled out first, or a change without a code would match the labels
            // that have no article code.
            if (!event.codice.isEmpty() && event.codice == m_item->codiceArticolo)
                reloadForArticolo();
        });
    redraw();
}

QColor EtichetteListItem::badgeColor() const {
    return m_item->printed ? printedColor : notPrintedColor;
}

void EtichetteListItem::redraw() {
    // The radius is an integer half of the side: 25 / 2 gives 12 pixels, which makes the square
    // badge practically round.
    m_badgeBox->setStyleSheet(QStringLiteral("#badge { background: %1; border-radius: %2px; }")
                                  .arg(badgeColor().name())
                                  .arg(badgeSize / 2));
    m_badge->setText(m_item->formattedQuantita());
    const std::optional<Articoli>& articolo = m_item->articolo;
    m_descrizioneText = articolo ? articolo->descrizioneEx() : QString();
    showDescrizione();
    // The price widget is replaced on each redraw. Deleting the layout item does not delete its
    // widget, so the box's direct children are deleted separately. On the first call takeAt()
    // gives null, which delete accepts.
    delete m_prezzoBox->layout()->takeAt(0);
    qDeleteAll(m_prezzoBox->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* prezzo = new TextPrezzo(articolo ? articolo->formattedPrezzoScL() : QString(), prezzoColor, 16);
    prezzo->setObjectName(QStringLiteral("prezzo"));
    m_prezzoBox->layout()->addWidget(prezzo);
}

void EtichetteListItem::resizeEvent(QResizeEvent* event) {
    InkWell::resizeEvent(event);
    // The line breaks depend on the label's width, so they are worked out again from the full text
    // in m_descrizioneText, not from the text already cut.
    showDescrizione();
}

// At most two lines at the label's width, the second cut with an ellipsis.
void EtichetteListItem::showDescrizione() {
    const int width = m_descrizione->width();
    // Before the first layout there may be no width to break lines at, so the whole text is set
    // and a later resize cuts it.
    if (width <= 0) {
        m_descrizione->setText(m_descrizioneText);
        return;
    }
    QTextLayout layout(m_descrizioneText, m_descrizione->font());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < 2;
         line = layout.createLine()) {
        line.setLineWidth(width);
        // The first line takes just its own characters, the second everything that remains. A text
        // needing four lines thus gives its first line and then the other three as one string,
        // which elidedText() cuts to the width below.
        lines << m_descrizioneText.mid(line.textStart(), lines.size() == 1 ? -1 : line.textLength());
    }
    layout.endLayout();
    if (lines.size() == 2)
        lines[1] = QFontMetrics(m_descrizione->font()).elidedText(lines[1].trimmed(), Qt::ElideRight, width);
    m_descrizione->setText(lines.join(QLatin1Char('\n')).trimmed());
}

QCoro::Task<> EtichetteListItem::edit() {
    QPointer<EtichetteListItem> self(this);
    // The dialog gets a copy, so the shared label keeps its old number if the edit is cancelled or
    // the save fails.
    auto editing = EtichetteEditRowDialog::show(this, *m_item);
    std::optional<Etichette> edited = co_await std::move(editing);
    if (!self || !edited)
        co_return;
    // The list may go while the label is stored: a failure is shown on the window.
    WidgetViewContext context(window());
    std::optional<QString> failure;
    try {
        auto saving = edited->save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        context.toastError(*failure);
        co_return;
    }
    // Fired even if this row has gone meanwhile, as the label was changed and others may listen.
    eventbus().fire(ChangedEtichetteEvent(edited->id));
}

QCoro::Task<> EtichetteListItem::reload() {
    QPointer<EtichetteListItem> self(this);
    const qint64 id = m_item->id;
    if (id < 1)
        co_return;
    auto reading = Etichette::findById(id);
    const std::optional<Etichette> stored = co_await std::move(reading);
    if (!self || !stored)
        co_return;
    // This second owner keeps the label alive while it is copied into, even if the row is
    // destroyed during the wait.
    const std::shared_ptr<Etichette> item = m_item;
    auto copying = item->copyFrom(*stored);
    co_await std::move(copying);
    if (self)
        redraw();
}

QCoro::Task<> EtichetteListItem::reloadForArticolo() {
    QPointer<EtichetteListItem> self(this);
    auto reading = Etichette::findByArticolo(m_item->codiceArticolo);
    const QList<Etichette> labels = co_await std::move(reading);
    if (!self)
        co_return;
    // reload() runs only if this label is still among those stored for the article.
    for (const Etichette& label : labels)
        if (label.id == m_item->id) {
            auto reloading = reload();
            co_await std::move(reloading);
            co_return;
        }
}
