/*
 * Finds the display name of a register; write-offs are handled first because their name does not
 * depend on the parameters.
 */
#include "models/SommariCasse.h"

#include "data/Params.h"

QString SommariCasse::cassaName() const {
    if (cassa == -1)
        return QStringLiteral("Abbuoni");
    const auto params = Params::current();
    if (!params || cassa < 1 || cassa > 6)
        return QStringLiteral("");
    // Registers count from 1 and the array from 0, so register 3 reads names[2].
    const QString names[] = {params->cassa1Name, params->cassa2Name, params->cassa3Name,
                             params->cassa4Name, params->cassa5Name, params->cassa6Name};
    return names[cassa - 1].isNull() ? QStringLiteral("") : names[cassa - 1];
}
