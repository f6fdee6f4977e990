#pragma once

#include "core/OVDateTime.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One point-of-sale station as the ERP server lists it, with the totals of its current shift; read
// for display and never stored.
class MonitorPOS {
public:
    // Values of the wrong kind throw JsonTypeError.
    static MonitorPOS fromJson(const QVariantMap& map);

    // The gross total with the currency sign, also when zero.
    QString formattedTotaleLordo() const;
    // The shift has no end yet.
    bool turnoOpened() const;

    QString descrizione;
    bool connected = false;
    double totale_n = 0; // net
    double totale_l = 0; // gross
    std::optional<OVDateTime> turno_start;
    std::optional<OVDateTime> turno_end;
    QString sede;
};
