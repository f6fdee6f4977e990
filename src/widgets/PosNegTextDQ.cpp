/*
 * The formatted quantity becomes the text, the raw one picks the colour.
 */
#include "widgets/PosNegTextDQ.h"

#include "core/DecimalsManager.h"

PosNegTextDQ::PosNegTextDQ(double quantity, QWidget* parent)
    : PosNegText(DecimalsManager::fmtDQ(quantity, true), quantity, 13, std::nullopt, parent) {}
