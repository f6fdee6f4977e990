#pragma once

#include <QColor>
#include <QPolygonF>
#include <QWidget>

// A corner mark: a square of the given side filled, at the aligned corner, with a right triangle
// that takes half of it. An alignment without a corner or edge (the centre) shows nothing.
class Slant : public QWidget {
    Q_OBJECT
public:
    Slant(const QColor& color, int size, Qt::Alignment alignment, QWidget* parent = nullptr);

    static QPolygonF triangle(Qt::Alignment alignment, qreal side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    Qt::Alignment m_alignment;
};
