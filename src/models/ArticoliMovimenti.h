#pragma once

#include "core/OVDateTime.h"
#include "models/ApiRecordListResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

// One stock movement of an article, as the ERP server sends it; never stored.
class ArticoliMovimenti {
public:
    // Missing numbers read as 0 and flags as false; values of the wrong kind throw JsonTypeError.
    static ArticoliMovimenti fromJson(const QVariantMap& map);
    // The article's movements from the ERP server: the fiscal ones with `normali`, the off-the-books ones
    // with `extra`.
    static QCoro::Task<ApiRecordListResult<ArticoliMovimenti>> fetch(QString codice, bool extra,
                                                                     bool normali);

    // A stock adjustment.
    bool isRettifica() const { return tipoDoc == QLatin1String("RE"); }

    std::optional<OVDateTime> data;
    QString tipoDoc;
    QString serie;
    double numero = 0;
    QString clienteFornitoreDesc;
    QString causaleMagDesc;
    double carichi = 0;
    double scarichi = 0;
    double ordinato = 0;
    double impegnato = 0;
    double prezzoNetto = 0;
    double rigaNetto = 0;
    double rigaLordo = 0;
    bool flagExtra = false;
    bool isAltriCarichi = false;
    bool isAltriScarichi = false;
    bool isCarico = false;
    bool isScarico = false;
    bool isOrdineForn = false;
    bool isImpegnoCli = false;
};
