#pragma once

#include "core/TextEditValue.h"

// Shows whatever is typed in upper case.
class UpperCaseTextFormatter {
public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const;
};
