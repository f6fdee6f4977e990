/*
 * Lists the options as flat push buttons, each of which ends the dialog with Accepted plus its
 * index. choose() shows the dialog, waits for that result and takes Accepted off again to get the
 * index. The rows go through an event filter so that the arrow keys move the focus and scroll the
 * list along with it. Each resize sets the card's greatest height anew.
 */
#include "widgets/ChoiceDialog.h"

#include "widgets/AppColors.h"
#include "widgets/DeleteLater.h"
#include "widgets/DialogsTitle.h"
#include "widgets/FittedScrollArea.h"
#include "widgets/InkWell.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int titleMargin = 16;

QWidget* titleRow(const QString& title) {
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(titleMargin, 0, titleMargin / 2, 0);
    layout->addWidget(new DialogsTitle(title));
    return row;
}

QFrame* blackLine() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: black;"));
    return line;
}
} // namespace

ChoiceDialog::ChoiceDialog(QWidget* context, const QString& title, const QStringList& options,
                           Scrolling scrolling)
    : BarrierDialog(context) {
    setObjectName(QStringLiteral("choiceDialog"));
    setDismissible(false);
    QWidget* rows = buildRows(options);
    // With RowsOnly the title and line go straight into the card and only the rows scroll;
    // otherwise all three share one column inside the scroll area.
    if (scrolling == Scrolling::RowsOnly) {
        cardLayout()->addWidget(titleRow(title));
        cardLayout()->addWidget(blackLine());
        cardLayout()->addWidget(new FittedScrollArea(rows));
        return;
    }
    auto* whole = new QWidget;
    auto* column = new QVBoxLayout(whole);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleRow(title));
    column->addWidget(blackLine());
    column->addWidget(rows);
    cardLayout()->addWidget(new FittedScrollArea(whole));
}

QWidget* ChoiceDialog::buildRows(const QStringList& options) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int index = 0; index < options.size(); ++index) {
        auto* row = new QPushButton(options.at(index));
        row->setFlat(true);
        row->setFixedHeight(rowHeight);
        row->setCursor(Qt::PointingHandCursor);
        // The style takes the outline away, so the tint and the accent edge on the left are what
        // shows the focus.
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 16px; border: none;"
                                          " outline: none; font-size: 16px; color: rgba(0, 0, 0, 222); }"
                                          "QPushButton:focus { background: %1; border-left: 4px solid %2; }"
                                          "QPushButton:pressed { background: rgba(0, 0, 0, 31); }")
                               .arg(InkWell::focusTint().name(QColor::HexArgb), AppColors::accent.name()));
        // Row 0 ends with Accepted and row 2 with Accepted + 2, which leaves the results below
        // Accepted for closing without a choice.
        connect(row, &QPushButton::clicked, this, [this, index] { done(Accepted + index); });
        // The filter sees a key before the button does, which is needed because a button acts on
        // the arrows itself.
        row->installEventFilter(this);
        column->addWidget(row);
        m_rows << row;
    }
    return rows;
}

bool ChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* row = qobject_cast<QPushButton*>(watched);
    // A watched object that is not a push button gives a null row, which m_rows does not hold, so
    // its events go to the base class as well.
    if (event->type() != QEvent::KeyPress || !m_rows.contains(row))
        return BarrierDialog::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // As Tab and Backtab do, where a button's own arrows would both go forward.
        focusNextPrevChild(static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down);
        // Read after the move, so this is the widget that has just got the focus. The nearest
        // scroll area above it, if there is one, scrolls until it shows.
        QWidget* focused = window()->focusWidget();
        for (QWidget* up = focused; up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(focused);
                break;
            }
        return true;
    }
    default:
        return BarrierDialog::eventFilter(watched, event);
    }
}

// An empty list of options leaves the focus on the widget the base class proposes.
QWidget* ChoiceDialog::initialFocus(QWidget* first) const {
    return m_rows.isEmpty() ? first : m_rows.constFirst();
}

void ChoiceDialog::resizeEvent(QResizeEvent* event) {
    BarrierDialog::resizeEvent(event);
    // A height of 800 allows 560 - 51 = 509 pixels. A height of 100 would leave 19, so the limit
    // stays at 48, one row.
    card()->setMaximumHeight(qMax(rowHeight, int(event->size().height() * maxHeightRatio) - heightAllowance));
}

QCoro::Task<std::optional<int>> ChoiceDialog::choose(QWidget* context, QString title, QStringList options,
                                                     Scrolling scrolling) {
    DeleteLaterPtr<ChoiceDialog> dialog(new ChoiceDialog(context, title, options, scrolling));
    const int result = co_await dialog->run();
    // Any result below Accepted means that no row was chosen.
    if (result < Accepted)
        co_return std::nullopt;
    co_return result - Accepted;
}
