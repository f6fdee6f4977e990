/*
 * Builds the whole block once, in the constructor: a rule, then one row of two labels for each
 * line, in the order of the list; nothing updates the labels afterwards.
 */
#include "widgets/TotaliRow.h"

#include "core/DecimalsManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* boldLabel(const QString& text, const QString& name, const QColor& color) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    // HexArgb writes the alpha first, so Qt::black becomes #ff000000 and a translucent colour
    // keeps its transparency.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    return label;
}
} // namespace

TotaliRow::TotaliRow(const QList<Line>& lines, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("totaliRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* rule = new QWidget;
    rule->setFixedHeight(2);
    rule->setObjectName(QStringLiteral("totaliRule"));
    rule->setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set above, so the two must change together.
    rule->setStyleSheet(QStringLiteral("#totaliRule { background: black; }"));
    column->addWidget(rule);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 8);
    for (const Line& line : lines) {
        auto* row = new QHBoxLayout;
        row->addWidget(boldLabel(line.caption, line.name + QStringLiteral("Caption"), line.color));
        row->addStretch(1);
        const double rounded = DecimalsManager::roundDG(line.value);
        row->addWidget(boldLabel(DecimalsManager::fmtDG(rounded, false, true), line.name, line.color));
        body->addLayout(row);
    }
    // The labels were made without a parent; joining the widget's own layout here gives them one,
    // and with it an owner.
    column->addLayout(body);
}
