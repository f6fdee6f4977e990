#pragma once

#include "models/ArticoliTaglieColori.h"

#include <QWidget>

class QScrollArea;

// The size and colour matrix filling its area: a corner, the sizes as a header row that scrolls
// sideways, the colours as a header column, and the grid of quantities that scrolls both ways. The
// headers follow the grid (and the grid the header row), so names stay beside their cells.
class ArticoliTaglieColoriMatrixView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cellWidth = 40;
    static constexpr int cellHeight = 30;
    static constexpr int headerColumnWidth = 60;

    // `codice` marks the cell of the article itself.
    ArticoliTaglieColoriMatrixView(const ArticoliTaglieColori::Matrice& matrice, const QString& codice,
                                   QWidget* parent = nullptr);

    QScrollArea* headerRow() const { return m_headerRow; }
    QScrollArea* headerColumn() const { return m_headerColumn; }
    QScrollArea* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the follower to the leader's offset unless a move is already being made.
    void follow(int value, QScrollArea* follower, Qt::Orientation orientation);

    QScrollArea* m_headerRow;
    QScrollArea* m_headerColumn;
    QScrollArea* m_grid;
    bool m_following = false;
};
