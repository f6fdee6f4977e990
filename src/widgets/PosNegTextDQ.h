#pragma once

#include "widgets/PosNegText.h"

// A quantity with the quantity decimals as far as needed, coloured by its sign, at 13 pixels.
class PosNegTextDQ : public PosNegText {
    Q_OBJECT
public:
    explicit PosNegTextDQ(double quantity, QWidget* parent = nullptr);
};
