#pragma once

#include "core/OVDateTime.h"
#include "models/ApiRecordListResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>

// One line of the periodic sales analysis (an article, a party, a group or another dimension over the
// chosen period), as the ERP server sends it; never stored.
class AnalisiPeriodica {
public:
    // Values of the wrong kind throw JsonTypeError.
    static AnalisiPeriodica fromJson(const QVariantMap& map);
    // The lines of one dimension of the analysis from the ERP server: `kind` is "sedi" (also when
    // empty), "postazioni", "utenti", "agenti", "clienti", "articoli" or "gruppi_merc"; `extra` takes the
    // off-the-books sales in.
    static QCoro::Task<ApiRecordListResult<AnalisiPeriodica>> fetch(QString kind, OVDateTime from,
                                                                    OVDateTime to, bool extra);

    // Margin on sales in percent, within -100..100; 0 when both amounts are 0.
    double margine() const;
    // Markup on cost in percent, within -9999.99999..9999.99999; 0 when both amounts are 0.
    double ricarico() const;

    QString description;
    double venduto = 0; // sales amount
    double costo = 0;
    qint64 count = 0; // number of sales
    double ricavo = 0;
    double media = 0;
};
