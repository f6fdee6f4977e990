#pragma once

#include <QColor>
#include <QLabel>

// A plain-text label of one size, colour and weight, named for the tests and style sheets.
class StyledLabel : public QLabel {
    Q_OBJECT
public:
    StyledLabel(const QString& text, const QString& name, int pixelSize, const QColor& color,
                bool bold = false, QWidget* parent = nullptr);
};
