/*
 * Upper-cases the whole new text and leaves a cursor where the new selection ended.
 */
#include "core/UpperCaseTextFormatter.h"

TextEditValue UpperCaseTextFormatter::formatEditUpdate(const TextEditValue&,
                                                       const TextEditValue& newValue) const {
    return TextEditValue::collapsedAt(newValue.text.toUpper(), newValue.selectionEnd);
}
