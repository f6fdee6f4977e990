/*
 * Builds the sheet of label options and turns a tap into the Action that show() returns. The print
 * entries close the sheet at once with their action, while the emptying entry goes through
 * azzera(), which asks first. The sheet itself prints and deletes nothing: the caller acts on the
 * value once the route is popped.
 */
#include "screens/etichette/EtichetteBottomSheet.h"

#include "screens/etichette/EtichetteReportBottomSheet.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppIcons.h"
#include "widgets/DialogsCommon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    line->setFixedHeight(1);
    return line;
}
} // namespace

EtichetteBottomSheet::EtichetteBottomSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("etichetteBottomSheet"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("sheetClose"));
    close->setAutoRaise(true);
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::black));
    close->setIconSize(QSize(24, 24));
    close->setFixedSize(48, 48);
    close->setToolTip(QStringLiteral("Chiudi"));
    // Closes without an Action, so the cast in show() finds none and the caller gets no choice.
    connect(close, &QToolButton::clicked, this, [this] { OverlayRoute::pop(this); });
    row->addWidget(close);
    auto* title = new QLabel(QStringLiteral("Opzioni stampa etichette"));
    title->setObjectName(QStringLiteral("sheetTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 500;"));
    row->addWidget(title, 1);
    column->addWidget(bar);

    column->addWidget(entry(QStringLiteral("stampa"), QStringLiteral("Stampa"), Action::Stampa));
    column->addWidget(divider());
    column->addWidget(
        entry(QStringLiteral("stampaTutte"), QStringLiteral("Stampa tutte"), Action::StampaTutte));
    column->addWidget(divider());
    // The report entry has no Action: it handles its own tap and stores the choice itself, so it
    // does not pass through entry().
    column->addWidget(new EtichetteReportBottomSheet);
    column->addWidget(divider());
    column->addWidget(
        entry(QStringLiteral("azzera"), QStringLiteral("Azzera"), Action::Azzera, azzeraColor.name()));
    column->addStretch();
}

// Builds one tappable line. The object name identifies it, and an empty colour leaves the text in
// the default one.
QWidget* EtichetteBottomSheet::entry(const QString& name, const QString& text, Action action,
                                     const QString& color) {
    auto* well = new InkWell;
    well->setObjectName(name);
    auto* layout = new QVBoxLayout(well);
    layout->setContentsMargins(16, 14, 16, 14);
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(color.isEmpty() ? QStringLiteral("font-size: 16px;")
                                         : QStringLiteral("font-size: 16px; color: %1;").arg(color));
    layout->addWidget(label);
    // The action is captured by value, as the tap comes long after entry() has returned. Azzera is
    // held back for the confirmation; the others pop the sheet with their value.
    connect(well, &InkWell::tapped, this, [this, action] {
        if (action == Action::Azzera)
            azzera();
        else
            OverlayRoute::pop(this, action);
    });
    return well;
}

QCoro::Task<> EtichetteBottomSheet::azzera() {
    // The sheet may be destroyed while the question is open, so it is popped only if it still
    // exists. A refusal leaves it open for another choice.
    QPointer<EtichetteBottomSheet> self(this);
    auto asking =
        confirmDeletionDialog(this, QStringLiteral("Eliminare dall'elenco tutte le etichette da stampare?"));
    const bool confirmed = co_await std::move(asking);
    if (self && confirmed)
        OverlayRoute::pop(this, Action::Azzera);
}

QCoro::Task<std::optional<EtichetteBottomSheet::Action>> EtichetteBottomSheet::show(QWidget* context) {
    auto pushing =
        OverlayRoute::push(context, std::make_unique<EtichetteBottomSheet>(), OverlayRoute::Kind::Sheet);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, so a sheet closed without an action ends in nullopt.
    if (const auto* action = std::any_cast<Action>(&result))
        co_return *action;
    co_return std::nullopt;
}
