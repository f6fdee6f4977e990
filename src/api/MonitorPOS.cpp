/*
 * Reads one station from the server's map and derives what the display needs from its totals and
 * shift times.
 */
#include "api/MonitorPOS.h"

#include "core/DecimalsManager.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"

MonitorPOS MonitorPOS::fromJson(const QVariantMap& map) {
    // A value of the wrong kind throws out of this method, so the caller does not receive a
    // half-filled station.
    const JsonExtension json(map);
    MonitorPOS station;
    station.descrizione = json.toStr(QStringLiteral("descrizione"));
    station.connected = json.toBool(QStringLiteral("connected"));
    station.totale_n = json.toDouble(QStringLiteral("totale_n"));
    station.totale_l = json.toDouble(QStringLiteral("totale_l"));
    station.turno_start = json.toDateTime(QStringLiteral("turno_start"));
    station.turno_end = json.toDateTime(QStringLiteral("turno_end"));
    station.sede = json.toStr(QStringLiteral("sede"));
    return station;
}

QString MonitorPOS::formattedTotaleLordo() const {
    return DecimalsManager::fmtDG(totale_l, false, true);
}

// Looks only at the end of the shift; turno_start plays no part.
bool MonitorPOS::turnoOpened() const {
    return OVDateUtils::isEmpty(turno_end);
}
