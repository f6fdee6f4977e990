/*
 * Applies the font through setFont() and the colour through a style sheet.
 */
#include "widgets/StyledLabel.h"

StyledLabel::StyledLabel(const QString& text, const QString& name, int pixelSize, const QColor& color,
                         bool bold, QWidget* parent)
    : QLabel(text, parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    QFont shown = font();
    shown.setPixelSize(pixelSize);
    shown.setBold(bold);
    setFont(shown);
    // HexArgb keeps the colour's alpha, which the default name would drop.
    setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}
