#pragma once

#include <QColor>
#include <QLabel>
#include <optional>

// A semi-bold figure coloured by its sign: green above 0, red below, deep purple at 0 or for
// not-a-number; a forced colour wins over the sign.
class PosNegText : public QLabel {
    Q_OBJECT
public:
    static QColor signColor(double value);

    QColor color() const { return m_color; }

protected:
    PosNegText(const QString& text, double value, int fontSize, const std::optional<QColor>& forceColor,
               QWidget* parent);

private:
    QColor m_color;
};
