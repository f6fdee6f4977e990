/*
 * Declares a two-value information row whose settings are gathered in one struct and read once, at
 * construction.
 */
#pragma once

#include "shell/ItemInfoBase.h"

// Two labelled values; the first fixed-width when `width1` is above 0.
class ItemTwoInfo : public ItemInfoBase {
    Q_OBJECT
public:
    struct Fields {
        QString title1;
        QString value1;
        QString title2;
        QString value2;
        std::function<void()> onTap1;
        std::function<void()> onLongPress1;
        std::function<void()> onTap2;
        // When set, it is shown instead of value1 and becomes a child of the row.
        QWidget* valueView1 = nullptr;
        QWidget* valueView2 = nullptr;
        bool bold2 = false;
        // Takes effect just when title1 is empty.
        bool hideEmptyTitle1 = false;
        bool hideEmptyTitle2 = false;
        int width1 = 0;
        int flex1 = 1;
    };

    explicit ItemTwoInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
