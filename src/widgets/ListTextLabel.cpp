/*
 * Creates plain text labels with a set name and font and colours them through their own style
 * sheet.
 */
#include "widgets/ListTextLabel.h"

#include <QLabel>

namespace ListTextLabel {
QLabel* textLabel(const QString& name, int pixelSize, QFont::Weight weight) {
    auto* label = new QLabel;
    label->setObjectName(name);
    // Markup in the text is shown as typed, not interpreted.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

QLabel* textLabel(const QString& name, int pixelSize, const QColor& color, QFont::Weight weight) {
    QLabel* label = textLabel(name, pixelSize, weight);
    setColor(label, color);
    return label;
}

void setColor(QLabel* label, const QColor& color) {
    // This replaces the label's whole style sheet, so any other rule set on it is lost; HexArgb
    // keeps the alpha.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}
} // namespace ListTextLabel
