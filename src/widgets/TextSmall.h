#pragma once

#include <QColor>
#include <QLabel>
#include <optional>

// A small caption at 12 pixels in the given colour; no text shows an empty one.
class TextSmall : public QLabel {
    Q_OBJECT
public:
    explicit TextSmall(const std::optional<QString>& text, const QColor& color = Qt::black,
                       QWidget* parent = nullptr);
};
