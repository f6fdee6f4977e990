/*
 * Pins ribbons to the cells of a line and places them again after the base class has handled a
 * resize.
 */
#include "screens/documenti/DocumentiRowCells.h"

#include "widgets/InkWell.h"
#include "widgets/SlantRibbonWidget.h"

DocumentiRowCells::DocumentiRowCells(const QList<ItemInfoCell>& cells, Frame frame, QWidget* parent)
    : ItemInfoBase(std::move(frame), parent) {
    setCells(cells);
}

void DocumentiRowCells::addRibbon(int cellIndex, const SlantRibbon& ribbon) {
    // An index past the last cell adds nothing. The ribbon becomes a child of its cell and is
    // deleted with it.
    const QList<InkWell*> cells = findChildren<InkWell*>(QStringLiteral("infoCell"));
    if (cellIndex < cells.size())
        new SlantRibbonWidget(ribbon, SlantRibbon::Corner::TopRight, cells[cellIndex]);
}

void DocumentiRowCells::resizeEvent(QResizeEvent* event) {
    ItemInfoBase::resizeEvent(event);
    for (auto* ribbon : findChildren<SlantRibbonWidget*>())
        ribbon->place();
}
