#pragma once

#include "shell/ItemInfoBase.h"

#include <QIcon>

// One labelled value with a square button 50 px wide at its right; no button (and no gap) without an
// icon or with `hideButton`.
class ItemInfoButton : public ItemInfoBase {
    Q_OBJECT
public:
    static constexpr int buttonWidth = 50;

    struct Fields {
        QString title;
        QString value;
        QColor buttonColor = Qt::gray;
        QIcon icon;
        std::function<void()> onTap;
        std::function<void()> onButtonTap;
        bool hideButton = false;
        bool multiline = false;
    };

    explicit ItemInfoButton(Fields fields, Frame frame = {}, QWidget* parent = nullptr);
};
