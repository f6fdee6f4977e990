#pragma once

#include "widgets/InkWell.h"

// A notes cell at least 50 px high: the text with 4 px around it, or the hint centred in grey when the
// text is empty; a divider under it; the whole reacts to a tap.
class ItemInfoNote : public InkWell {
    Q_OBJECT
public:
    static constexpr int minHeight = 50;

    ItemInfoNote(const QString& text, std::function<void()> onTap, const QString& hint = QString(),
                 QWidget* parent = nullptr);
};
