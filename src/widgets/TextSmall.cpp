#include "widgets/TextSmall.h"

TextSmall::TextSmall(const std::optional<QString>& text, const QColor& color, QWidget* parent)
    : QLabel(text.value_or(QString()), parent) {
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // Through the palette: list rows hold several of these, and a style sheet each makes their polish dear.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}
