#pragma once

#include "core/TextEditValue.h"

// Lets a field hold only a number without sign with at most `decimals` decimals; a "." typed as decimal
// point is shown as ",". A refused edit keeps the old text.
class NumericTextFormatter {
public:
    explicit NumericTextFormatter(int decimals) : decimals(decimals) {}

    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const;

    int decimals;
};
