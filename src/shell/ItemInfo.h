#pragma once

#include "shell/ItemInfoBase.h"

// One labelled value; without a title the value is centred in the whole height.
class ItemInfo : public ItemInfoBase {
    Q_OBJECT
public:
    struct Fields {
        QString title;
        QString value;
        QWidget* valueView = nullptr;
        std::function<void()> onTap;
        bool skipDivider = false;
        QColor valueColor = Qt::black;
        QColor titleColor = Qt::black;
        QWidget* trailing = nullptr;
    };

    explicit ItemInfo(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
