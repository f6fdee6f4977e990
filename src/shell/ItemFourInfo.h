#pragma once

#include "shell/ItemInfoBase.h"

// Four labelled values by flex, without taps; the second value in its own colour.
class ItemFourInfo : public ItemInfoBase {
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
        int flex1 = 1;
        int flex2 = 1;
        int flex3 = 1;
        int flex4 = 1;
        QColor valueColor2 = Qt::black;
    };

    explicit ItemFourInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
