#pragma once

#include "widgets/MaterialColors.h"
#include "widgets/Slant.h"

// The mark of an article the party bought before.
class SlantArticoloPurchasedBefore : public Slant {
    Q_OBJECT
public:
    explicit SlantArticoloPurchasedBefore(QWidget* parent = nullptr)
        : Slant(MaterialColors::amber, 10, Qt::AlignBottom | Qt::AlignLeft, parent) {}
};
