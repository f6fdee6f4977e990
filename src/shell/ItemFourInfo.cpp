/*
 * Copies the numbered fields into four cells and hands them to the base for layout.
 */
#include "shell/ItemFourInfo.h"

ItemFourInfo::ItemFourInfo(Fields f, Frame frame, QWidget* parent) : ItemInfoBase(std::move(frame), parent) {
    const QStringList titles{f.title1, f.title2, f.title3, f.title4};
    const QStringList values{f.value1, f.value2, f.value3, f.value4};
    const QList<int> flexes{f.flex1, f.flex2, f.flex3, f.flex4};
    QList<ItemInfoCell> cells;
    for (int i = 0; i < 4; ++i) {
        ItemInfoCell c;
        c.title = titles[i];
        c.value = values[i];
        // Flexes of 2, 1, 1 and 1 ask for about two fifths of the row for the first cell.
        c.flex = flexes[i];
        cells << c;
    }
    cells[1].valueColor = f.valueColor2;
    setCells(cells);
}
