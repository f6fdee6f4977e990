#pragma once

#include <QString>

// How a warehouse reason moves stock; each kind has a one-letter code in the data.
enum class CausaliMagTipoMov { IMPEGNO, ORDINE, VENDITA, ACQUISTO, SCARICO, CARICO, RISERVATO, INVARIATO };

// "CausaliMagTipoMov." followed by the kind's name.
QString toString(CausaliMagTipoMov tipoMov);
