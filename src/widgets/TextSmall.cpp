#include "widgets/TextSmall.h"

TextSmall::TextSmall(const std::optional<QString>& text, const QColor& color, QWidget* parent)
    : QLabel(text.value_or(QString()), parent) {
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}
