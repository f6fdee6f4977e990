/*
 * Builds three cells through one local helper, adds what sets the first two apart, and hands them
 * to the base.
 */
#include "shell/ItemThreeInfo.h"

ItemThreeInfo::ItemThreeInfo(Fields f, Frame frame, QWidget* parent)
    : ItemInfoBase(std::move(frame), parent) {
    const auto cell = [](const QString& title, const QString& value, QWidget* view, std::function<void()> tap,
                         bool hideEmpty, int flex) {
        ItemInfoCell c;
        c.title = title;
        c.value = value;
        c.valueView = view;
        c.onTap = std::move(tap);
        // The flag alone hides nothing: a cell that has a title keeps it, and an empty title
        // without the flag keeps its caption's space.
        c.hideTitle = hideEmpty && title.isEmpty();
        c.flex = flex;
        return c;
    };
    ItemInfoCell first = cell(f.title1, f.value1, f.valueView1, f.onTap1, f.hideEmptyTitle1, f.flex1);
    first.bold = f.bold1;
    ItemInfoCell second = cell(f.title2, f.value2, f.valueView2, f.onTap2, f.hideEmptyTitle2, f.flex2);
    second.background = f.background2;
    setCells({first, second, cell(f.title3, f.value3, f.valueView3, f.onTap3, f.hideEmptyTitle3, f.flex3)});
}
