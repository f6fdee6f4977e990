/*
 * Maps the fields onto two cells that share the row, and hands them to the base for layout.
 */
#include "shell/ItemTwoInfo.h"

ItemTwoInfo::ItemTwoInfo(Fields f, Frame frame, QWidget* parent) : ItemInfoBase(std::move(frame), parent) {
    ItemInfoCell first;
    first.title = f.title1;
    first.value = f.value1;
    first.valueView = f.valueView1;
    first.onTap = f.onTap1;
    first.onLongPress = f.onLongPress1;
    first.hideTitle = f.hideEmptyTitle1 && f.title1.isEmpty();
    // A width above 0 overrides flex1. Otherwise flex1 = 2 asks for two thirds of the row, as the
    // second cell keeps a flex of 1.
    first.width = f.width1;
    first.flex = f.flex1;
    ItemInfoCell second;
    second.title = f.title2;
    second.value = f.value2;
    second.valueView = f.valueView2;
    second.onTap = f.onTap2;
    second.bold = f.bold2;
    second.hideTitle = f.hideEmptyTitle2 && f.title2.isEmpty();
    setCells({first, second});
}
