#pragma once

#include "models/ArticoliTaglieColori.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class ShrinkToFitLabel;

// The size and colour matrix filling its area: a corner, the sizes as a header row that scrolls
// sideways, the colours as a header column, and the grid of quantities that scrolls both ways. The
// headers follow the grid (and the grid the header row), so names stay beside their cells.
// The sizes' columns share the width beside the colour names; in a wide window the whole matrix grows,
// up to `maxScale`, so that it does not sit small in a corner.
class ArticoliTaglieColoriMatrixView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellWidth = 40;
    static constexpr int cellHeight = 30;
    static constexpr int headerColumnWidth = 60;
    // Up to this width the matrix has the sizes above; it grows with the width beyond.
    static constexpr int naturalWidth = 800;
    static constexpr double maxScale = 1.5;

    // `codice` marks the cell of the article itself.
    ArticoliTaglieColoriMatrixView(const ArticoliTaglieColori::Matrice& matrice, const QString& codice,
                                   QWidget* parent = nullptr);

    QScrollArea* headerRow() const { return m_headerRow; }
    QScrollArea* headerColumn() const { return m_headerColumn; }
    QScrollArea* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Geometry {
        double scale = 1;
        int columnWidth = cellWidth;
        int rowHeight = cellHeight;
        int headerWidth = headerColumnWidth;
        bool operator==(const Geometry&) const = default;
    };

    Geometry geometryFor(int width) const;
    void apply(const Geometry& geometry);
    // Moves the follower to the leader's offset unless a move is already being made.
    void follow(int value, QScrollArea* follower, Qt::Orientation orientation);

    QWidget* m_corner;
    QList<ShrinkToFitLabel*> m_sizeNames;
    QList<ShrinkToFitLabel*> m_colourNames;
    QWidget* m_cells;
    QList<QLabel*> m_quantities;
    int m_quantityPixelSize;
    QScrollArea* m_headerRow;
    QScrollArea* m_headerColumn;
    QScrollArea* m_grid;
    Geometry m_geometry;
    bool m_following = false;
};
