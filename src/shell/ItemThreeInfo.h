#pragma once

#include "shell/ItemInfoBase.h"

// Three labelled values by flex; only the first can be bold, only the second has a background.
class ItemThreeInfo : public ItemInfoBase {
    Q_OBJECT
public:
    struct Fields {
        QString title1;
        QString value1;
        QString title2;
        QString value2;
        QString title3;
        QString value3;
        std::function<void()> onTap1;
        QWidget* valueView1 = nullptr;
        bool hideEmptyTitle1 = false;
        int flex1 = 1;
        std::function<void()> onTap2;
        QWidget* valueView2 = nullptr;
        bool hideEmptyTitle2 = false;
        int flex2 = 1;
        std::function<void()> onTap3;
        QWidget* valueView3 = nullptr;
        bool hideEmptyTitle3 = false;
        int flex3 = 1;
        bool bold1 = false;
        QColor background2 = Qt::transparent;
    };

    explicit ItemThreeInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
