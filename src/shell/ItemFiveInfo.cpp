/*
 * Turns the numbered fields into five cells and hands them to the base for layout.
 */
#include "shell/ItemFiveInfo.h"

ItemFiveInfo::ItemFiveInfo(Fields f, Frame frame, QWidget* parent) : ItemInfoBase(std::move(frame), parent) {
    const QStringList titles{f.title1, f.title2, f.title3, f.title4, f.title5};
    const QStringList values{f.value1, f.value2, f.value3, f.value4, f.value5};
    QList<ItemInfoCell> cells;
    for (int i = 0; i < 5; ++i) {
        ItemInfoCell c;
        c.title = titles[i];
        c.value = values[i];
        // The default of -1 is not above 0, so setCells() falls back to the flex share.
        c.width = f.cellWidth;
        c.valueFontSize = f.valueFontSize;
        cells << c;
    }
    cells[0].onTap = f.onTap1;
    setCells(cells);
}
