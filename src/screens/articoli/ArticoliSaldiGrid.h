#pragma once

#include "screens/articoli/ArticoliSaldiWidget.h"

#include <QWidget>

class Articoli;
class QScrollArea;

// The "Magazzino" grid: five figures, or six with the pre-order cell first. In a window narrower than
// 400 each cell is 80 wide and the row scrolls sideways; otherwise the cells share the width.
class ArticoliSaldiGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int narrowWindowWidth = 400;
    static constexpr int narrowCellWidth = 80;

    ArticoliSaldiGrid(const Articoli& articolo, const ArticoliSaldiWidget::Options& options,
                      QWidget* parent = nullptr);
    ~ArticoliSaldiGrid() override;

    bool isNarrow() const { return m_narrow; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildRow(bool narrow);

    struct Figures;
    std::unique_ptr<Figures> m_figures;
    ArticoliSaldiWidget::Options m_options;
    QScrollArea* m_scroll;
    bool m_narrow = false;
    bool m_built = false;
};
