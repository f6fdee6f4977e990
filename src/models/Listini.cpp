/*
 * Adds the useIVAAcquisto flag to the map conversions of a price list and recognises the codes of
 * the calculated lists.
 */
#include "models/Listini.h"

#include "core/BoolUtils.h"

namespace {
const QString useIVAAcquistoKey = QStringLiteral("useIVAAcquisto");
}

bool Listini::isAutoCalc(const QString& codice) {
    return codice == QLatin1String("UCA") || codice == QLatin1String("UPZ");
}

QVariantMap Listini::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    // Encoded and decoded with the same two mode flags, so a map must be read back in the mode it
    // was written in.
    map.insert(useIVAAcquistoKey, BoolUtils::encode(useIVAAcquisto, false, forApi, forClone));
    return map;
}

void Listini::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    BaseModelSimple::updateFromJson(map, forApi, forClone);
    useIVAAcquisto = BoolUtils::decode(map.value(useIVAAcquistoKey), 0, forApi, forClone);
}
