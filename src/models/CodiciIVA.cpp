/*
 * Converts VAT codes to and from maps and reads a code's cash-register department through the
 * inherited lookup by code.
 */
#include "models/CodiciIVA.h"

#include "core/BoolUtils.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"

namespace {
const QString percentualeKey = QStringLiteral("percentuale");
const QString noImponibileKey = QStringLiteral("noImponibile");
const QString repCassaKey = QStringLiteral("repCassa");
} // namespace

QCoro::Task<QString> CodiciIVA::readRepartoCassa(QString codice) {
    const auto record = co_await findByCodice(std::move(codice));
    // A null text can also mean that the code exists but has no department stored.
    co_return record ? record->repCassa : QString();
}

QVariantMap CodiciIVA::toMap(bool forApi, bool forClone) const {
    return {{codiceKey, codice},
            {descrizioneKey, descrizione},
            {percentualeKey, percentuale},
            {noImponibileKey, BoolUtils::encode(noImponibile, false, forApi, forClone)},
            {repCassaKey, repCassa}};
}

void CodiciIVA::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    codice = json.toNStr(codiceKey);
    descrizione = json.toNStr(descrizioneKey);
    percentuale = json.toDouble(percentualeKey);
    // A missing flag reads as false. Its encoding depends on forApi and forClone, so a map must be
    // read with the same switches it was written with.
    noImponibile = BoolUtils::decode(map.value(noImponibileKey), 0, forApi, forClone);
    repCassa = json.toNStr(repCassaKey);
}
