#pragma once

#include "widgets/PosNegText.h"

// An amount with the total decimals and the "€ " prefix, coloured by its sign.
class PosNegTextDG : public PosNegText {
    Q_OBJECT
public:
    explicit PosNegTextDG(double amount, bool emptyIfZero = false, int fontSize = 16,
                          const std::optional<QColor>& forceColor = std::nullopt, QWidget* parent = nullptr);
};
