/*
 * Lays out a pixmap and a plain text label in a row without margins, the text taking the spare
 * width.
 */
#include "widgets/IconText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int iconTextGap = 4;
} // namespace

IconText::IconText(const QIcon& icon, const QString& text, int size, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(iconTextGap);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(size, size));
    row->addWidget(iconLabel);
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // The pixel size ties the text height to the icon's, whatever the screen's font resolution.
    font.setPixelSize(size);
    label->setFont(font);
    // HexArgb keeps the colour's alpha; black becomes #ff000000.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    row->addWidget(label, 1);
}
