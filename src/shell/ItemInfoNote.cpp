/*
 * Builds a tappable note: a wrapping label that takes the spare height, with a divider below it.
 */
#include "shell/ItemInfoNote.h"

#include <QLabel>
#include <QVBoxLayout>

ItemInfoNote::ItemInfoNote(const QString& text, std::function<void()> onTap, const QString& hint,
                           QWidget* parent)
    : InkWell(parent) {
    setObjectName(QStringLiteral("infoNote"));
    setMinimumHeight(minHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Text of nothing but spaces or line breaks counts as empty and gives way to the hint; other
    // text is shown untrimmed.
    const bool empty = text.trimmed().isEmpty();
    auto* label = new QLabel(empty ? hint : text);
    label->setObjectName(QStringLiteral("noteText"));
    label->setWordWrap(true);
    if (empty) {
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: grey;"));
    } else {
        label->setContentsMargins(4, 4, 4, 4);
    }
    // The stretch goes to the label, so extra height leaves the divider at the bottom edge.
    column->addWidget(label, 1);
    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    column->addWidget(divider);
    setTapAction(std::move(onTap));
}
