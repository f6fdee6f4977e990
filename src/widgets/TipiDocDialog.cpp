/*
 * Builds a card with a fixed title above a scrolling list of rows, and returns the choice through
 * a coroutine. A tapped row stores its code and accepts the dialog, which ends the wait in
 * choose(); any other ending gives no value. The card's height limits are set again at each
 * resize, and m_rows keeps the rows in list order for the initial focus.
 */
#include "widgets/TipiDocDialog.h"

#include "widgets/DeleteLater.h"
#include "widgets/DialogsTitle.h"
#include "widgets/InkWell.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int typeRowHeight = 48;
constexpr int rowPadding = 16;

// Made without a parent: the layout it is added to gives it one.
QFrame* typeDivider(const QColor& color) {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(color.name()));
    return line;
}
} // namespace

TipiDocDialog::TipiDocDialog(QWidget* context, const QList<TipiDoc>& tipi) : BarrierDialog(context) {
    setObjectName(QStringLiteral("tipiDocDialog"));
    setDismissible(false);
    setCardWidth(maxWidth);
    QVBoxLayout* column = cardLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new DialogsTitle(QStringLiteral("Tipo documento"));
    title->setContentsMargins(rowPadding, 0, 8, 0);
    column->addWidget(title);
    column->addWidget(typeDivider(Qt::black));

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("tipiDocList"));
    // The selector names the list alone, so the white background is not passed on to the widgets
    // inside it.
    list->setStyleSheet(QStringLiteral("#tipiDocList { background: white; }"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < tipi.size(); ++i) {
        // Dividers go only between rows: three types get two.
        if (i > 0)
            rows->addWidget(typeDivider(QColor(0xE0, 0xE0, 0xE0)));
        m_rows << buildRow(tipi.at(i));
        rows->addWidget(m_rows.constLast());
    }
    // Takes up the spare height, so a short list stays at the top.
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tipiDocScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
}

InkWell* TipiDocDialog::buildRow(const TipiDoc& tipo) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("tipiDocRow"));
    row->setFocusPolicy(Qt::StrongFocus);
    row->setFixedHeight(typeRowHeight);
    row->setBackground(tipo.flagExtra ? extraBackground : QColor(Qt::white));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowPadding, 0, rowPadding, 0);
    auto* label = new QLabel(tipo.descrizione, row);
    label->setObjectName(QStringLiteral("tipiDocDescrizione"));
    // The transparent background lets the row's own colour show, grey for the extra types.
    label->setStyleSheet(
        QStringLiteral("font-size: 16px; color: rgba(0, 0, 0, 222); background: transparent;"));
    layout->addWidget(label);
    // Copied because the tap comes long after the reference to the type may have ended.
    const QString codice = tipo.codice;
    connect(row, &InkWell::tapped, this, [this, codice] {
        // Stored before accept(), since choose() reads it once the dialog has finished.
        m_chosen = codice;
        accept();
    });
    return row;
}

// The list is taken by value so that it lives in the coroutine's frame, not in the caller's.
QCoro::Task<std::optional<QString>> TipiDocDialog::choose(QWidget* context, QList<TipiDoc> tipi) {
    DeleteLaterPtr<TipiDocDialog> dialog(new TipiDocDialog(context, tipi));
    // The dialog can be destroyed during the wait, for instance along with its parent. The guard
    // then turns null and is tested before the dialog is read.
    QPointer<TipiDocDialog> guard(dialog.get());
    auto running = dialog->run();
    const int result = co_await std::move(running);
    if (!guard || result != Accepted)
        co_return std::nullopt;
    co_return guard->chosen();
}

void TipiDocDialog::keyPressEvent(QKeyEvent* event) {
    // Escape does not close this dialog; the back key (the title's close icon) does.
    if (event->key() == Qt::Key_Escape) {
        // Accepted, so the key does not travel on to the parent widgets.
        event->accept();
        return;
    }
    BarrierDialog::keyPressEvent(event);
}

void TipiDocDialog::resizeEvent(QResizeEvent* event) {
    BarrierDialog::resizeEvent(event);
    card()->setMinimumHeight(minHeight);
    // The minimum wins in a low window: a height of 1000 allows 800, while 200 would allow 160 and
    // gets 200.
    card()->setMaximumHeight(std::max(minHeight, static_cast<int>(height() * maxHeightFactor)));
}

// With no types there is no row to focus, so the proposed widget is kept.
QWidget* TipiDocDialog::initialFocus(QWidget* first) const {
    return m_rows.isEmpty() ? first : m_rows.constFirst();
}
