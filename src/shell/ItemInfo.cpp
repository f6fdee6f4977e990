/*
 * Maps the fields onto a single cell and lets the base lay it out.
 */
#include "shell/ItemInfo.h"

ItemInfo::ItemInfo(Fields f, Frame frame, QWidget* parent) : ItemInfoBase(std::move(frame), parent) {
    ItemInfoCell cell;
    cell.title = f.title;
    // An empty caption would still add its padding above the value.
    cell.hideTitle = f.title.isEmpty();
    cell.value = f.value;
    cell.valueView = f.valueView;
    cell.onTap = f.onTap;
    cell.skipDivider = f.skipDivider;
    cell.valueColor = f.valueColor;
    cell.titleColor = f.titleColor;
    cell.trailing = f.trailing;
    setCells({cell});
}
