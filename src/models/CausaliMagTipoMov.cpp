#include "models/CausaliMagTipoMov.h"

#include <array>

namespace {
const std::array<const char*, 8> names = {"IMPEGNO", "ORDINE", "VENDITA",   "ACQUISTO",
                                          "SCARICO", "CARICO", "RISERVATO", "INVARIATO"};
} // namespace

QString toString(CausaliMagTipoMov tipoMov) {
    return QStringLiteral("CausaliMagTipoMov.") +
           QString::fromLatin1(names.at(static_cast<std::size_t>(tipoMov)));
}
