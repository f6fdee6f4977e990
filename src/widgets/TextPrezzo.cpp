/*
 * Sets up a price label; a font size under 10 becomes both maximum and minimum.
 */
#include "widgets/TextPrezzo.h"

TextPrezzo::TextPrezzo(const QString& text, const QColor& color, int fontSize, bool strikethrough,
                       QWidget* parent)
    : ShrinkToFitLabel(text, fontSize, minPixelSize, parent) {
    setColor(color);
    setStrikeOut(strikethrough);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
