/*
 * Fills six cells alike in a loop, then adjusts the first two before the base lays them out.
 */
#include "shell/ItemSixInfo.h"

ItemSixInfo::ItemSixInfo(Fields f, Frame frame, QWidget* parent) : ItemInfoBase(std::move(frame), parent) {
    const QStringList titles{f.title1, f.title2, f.title3, f.title4, f.title5, f.title6};
    const QStringList values{f.value1, f.value2, f.value3, f.value4, f.value5, f.value6};
    QList<ItemInfoCell> cells;
    for (int i = 0; i < 6; ++i) {
        ItemInfoCell c;
        c.title = titles[i];
        c.value = values[i];
        c.width = f.cellWidth;
        cells << c;
    }
    // This has to come before setCells(), which builds the widgets at once from the values it is
    // given.
    cells[0].titleColor = f.titleColor1;
    cells[0].valueColor = f.valueColor1;
    cells[0].background = f.background1;
    cells[0].onTap = f.onTap1;
    cells[1].onTap = f.onTap2;
    setCells(cells);
}
