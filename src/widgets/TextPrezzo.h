#pragma once

#include "widgets/ShrinkToFitLabel.h"

// A right-aligned price that shrinks down to 10 pixels when it does not fit, optionally struck through.
class TextPrezzo : public ShrinkToFitLabel {
    Q_OBJECT
public:
    static constexpr int minPixelSize = 10;

    TextPrezzo(const QString& text, const QColor& color, int fontSize, bool strikethrough = false,
               QWidget* parent = nullptr);
};
