#pragma once

#include <QColor>
#include <QWidget>

// A filled circle 10 x 10 that marks the state of a list row.
class ColorDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 10;

    explicit ColorDot(const QColor& color = Qt::transparent, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
