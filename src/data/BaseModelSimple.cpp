/*
 * Converts a lookup record to and from a map with the same two text keys in each encoding, since
 * both directions ignore the API and clone flags.
 */
#include "data/BaseModelSimple.h"

#include "core/JsonExtension.h"

BaseModelSimple BaseModelSimple::fromJson(const QVariantMap& map) {
    BaseModelSimple record;
    record.updateFromJson(map);
    return record;
}

QVariantMap BaseModelSimple::toMap(bool, bool) const {
    return {{QStringLiteral("codice"), codice}, {QStringLiteral("descrizione"), descrizione}};
}

void BaseModelSimple::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    codice = json.toStr(QStringLiteral("codice"));
    descrizione = json.toStr(QStringLiteral("descrizione"));
}
