#pragma once

#include "core/LetterCodes.h"

#include <QString>
#include <array>

// How a warehouse reason moves stock; each kind has a one-letter code in the data.
enum class CausaliMagTipoMov { IMPEGNO, ORDINE, VENDITA, ACQUISTO, SCARICO, CARICO, RISERVATO, INVARIATO };

// The letter and name of every kind.
const std::array<LetterCode<CausaliMagTipoMov>, 8>& causaliMagTipoMovCodes();

// "CausaliMagTipoMov." followed by the kind's name.
QString toString(CausaliMagTipoMov tipoMov);
