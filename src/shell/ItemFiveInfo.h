#pragma once

#include "shell/ItemInfoBase.h"

// Five labelled values, each `cellWidth` wide or, with -1, sharing the width; only the first reacts to a tap.
class ItemFiveInfo : public ItemInfoBase {
    Q_OBJECT
public:
    struct Fields {
        QString title1;
        QString value1;
        QString title2;
        QString value2;
        QString title3;
        QString value3;
        QString title4;
        QString value4;
        QString title5;
        QString value5;
        std::function<void()> onTap1;
        int cellWidth = -1;
        std::optional<int> valueFontSize;
    };

    explicit ItemFiveInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
