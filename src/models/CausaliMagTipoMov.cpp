/*
 * Holds the one table that ties each movement kind to its letter and name, used in both directions
 * by CausaliMag and for names by toString.
 */
#include "models/CausaliMagTipoMov.h"

const std::array<LetterCode<CausaliMagTipoMov>, 8>& causaliMagTipoMovCodes() {
    // A new kind needs a row here and a larger size in both files. Being static, the table
    // outlives the call that returns a reference to it.
    static constexpr std::array<LetterCode<CausaliMagTipoMov>, 8> codes = {{
        {CausaliMagTipoMov::IMPEGNO, "I", "IMPEGNO"},
        {CausaliMagTipoMov::ORDINE, "O", "ORDINE"},
        {CausaliMagTipoMov::VENDITA, "S", "VENDITA"},
        {CausaliMagTipoMov::ACQUISTO, "C", "ACQUISTO"},
        {CausaliMagTipoMov::SCARICO, "Y", "SCARICO"},
        {CausaliMagTipoMov::CARICO, "X", "CARICO"},
        {CausaliMagTipoMov::RISERVATO, "R", "RISERVATO"},
        {CausaliMagTipoMov::INVARIATO, "@", "INVARIATO"},
    }};
    return codes;
}

QString toString(CausaliMagTipoMov tipoMov) {
    return QStringLiteral("CausaliMagTipoMov.") + nameOf(causaliMagTipoMovCodes(), tipoMov);
}
