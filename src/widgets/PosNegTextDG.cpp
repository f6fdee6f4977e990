/*
 * Formats the amount for the text but hands on the raw value, so the colour does not depend on the
 * formatting.
 */
#include "widgets/PosNegTextDG.h"

#include "core/DecimalsManager.h"

PosNegTextDG::PosNegTextDG(double amount, bool emptyIfZero, int fontSize,
                           const std::optional<QColor>& forceColor, QWidget* parent)
    : PosNegText(DecimalsManager::fmtDG(amount, emptyIfZero, true), amount, fontSize, forceColor, parent) {}
