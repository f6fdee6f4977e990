/*
 * Reads, writes and describes the contact details shared by several records. readRecapiti and
 * writeRecapiti use the same keys, so a field added to one must be added to the other to survive a
 * round trip. The three descriptions go through describe, which chooses between the value and a
 * fixed text.
 */
#include "models/Recapiti.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/StringUtils.h"

namespace {
const QString indirizzoKey = QStringLiteral("indirizzo");
const QString comuneKey = QStringLiteral("comune");
const QString provinciaKey = QStringLiteral("provincia");
const QString telefonoKey = QStringLiteral("telefono");
const QString cellulareKey = QStringLiteral("cellulare");
const QString eMailKey = QStringLiteral("eMail");
} // namespace

QString Recapiti::eMailDesc() const {
    return describe(eMail, QStringLiteral("Nessun indirizzo e-mail"));
}

QString Recapiti::cellulareDesc() const {
    return describe(cellulare, QStringLiteral("Nessun cellulare"));
}

QString Recapiti::telefonoDesc() const {
    return describe(telefono, QStringLiteral("Nessun telefono"));
}

// Trimming affects only the returned text; the stored field keeps its blanks and writeRecapiti
// writes them back.
QString Recapiti::describe(const QString& value, const QString& missing) const {
    if (StringUtils::isEmpty(value))
        return missing;
    return m_trimDescriptions ? StringUtils::trim(value) : value;
}

void Recapiti::readRecapiti(const JsonExtension& json) {
    indirizzo = json.toNStr(indirizzoKey);
    cap = json.toNStr(capKey);
    comune = json.toNStr(comuneKey);
    provincia = json.toNStr(provinciaKey);
    telefono = json.toNStr(telefonoKey);
    cellulare = json.toNStr(cellulareKey);
    eMail = json.toNStr(eMailKey);
}

// All the keys are written even when a field is empty, replacing entries of the same name already
// in the map.
void Recapiti::writeRecapiti(QVariantMap& map) const {
    map.insert(indirizzoKey, indirizzo);
    map.insert(capKey, cap);
    map.insert(comuneKey, comune);
    map.insert(provinciaKey, provincia);
    map.insert(telefonoKey, telefono);
    map.insert(cellulareKey, cellulare);
    map.insert(eMailKey, eMail);
}
