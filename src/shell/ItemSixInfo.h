#pragma once

#include "shell/ItemInfoBase.h"

// Six labelled values sized like those of ItemFiveInfo; the first with its own colours and tap, the second
// with a tap.
class ItemSixInfo : public ItemInfoBase {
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
        QString title6;
        QString value6;
        QColor titleColor1 = Qt::black;
        QColor valueColor1 = Qt::black;
        QColor background1 = Qt::transparent;
        std::function<void()> onTap1;
        std::function<void()> onTap2;
        int cellWidth = -1;
    };

    explicit ItemSixInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
