#pragma once

#include "shell/ItemInfoBase.h"
#include "widgets/SlantRibbon.h"

// One line of labelled cells of the row card, each cell as given; the price ribbons placed in the cells
// follow their corners when the line is resized.
class DocumentiRowCells : public ItemInfoBase {
    Q_OBJECT
public:
    explicit DocumentiRowCells(const QList<ItemInfoCell>& cells, Frame frame = {}, QWidget* parent = nullptr);

    // The ribbon in the top-right corner of the cell at that index.
    void addRibbon(int cellIndex, const SlantRibbon& ribbon);

protected:
    void resizeEvent(QResizeEvent* event) override;
};
